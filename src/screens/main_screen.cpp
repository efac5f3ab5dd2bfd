#include "screens/page.h"

namespace footinch {

const Page& mainScreen() {
  static const Page page;
  return page;
}

}  // namespace footinch

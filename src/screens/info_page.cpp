#include "screens/page.h"

namespace footinch {

const Page& infoPage() {
  static const Page page;
  return page;
}

}  // namespace footinch

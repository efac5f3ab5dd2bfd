#include "screens/page.h"

namespace footinch {

const Page& helpPage() {
  static const Page page;
  return page;
}

}  // namespace footinch

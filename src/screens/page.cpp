#include "screens/page.h"

namespace footinch {

void drawPage(Console& console, const Page&) { console.clearConsole(); }

}  // namespace footinch

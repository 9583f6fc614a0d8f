/* A library that a hostile user preloads into the genuine tool: its code
 * runs inside the tool before the tool's own main. */
#include <unistd.h>

__attribute__((constructor)) static void injected(void) {
  static const char said[] = "injected code runs in the tool\n";
  (void)!write(2, said, sizeof said - 1);
}

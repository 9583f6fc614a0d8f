// Runs until its standard input closes, so a test decides how long it lives.
// An "x" read makes it run its own program anew, as the same process.
#include <unistd.h>

int main(int, char** argv) {
  char octet;
  while (::read(0, &octet, 1) > 0) {
    if (octet == 'x') ::execv("/proc/self/exe", argv);
  }
  return 0;
}

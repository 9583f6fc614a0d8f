// Runs until its standard input closes, so a test decides how long it lives.
#include <unistd.h>

int main() {
  char octet;
  while (::read(0, &octet, 1) > 0) {
  }
  return 0;
}

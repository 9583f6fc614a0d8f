#include "hosts_helper/helper.hpp"

int main() {
  return hosts_helper::main();
}

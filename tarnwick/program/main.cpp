// Tarnwick: the menu-bar application.

#include "tarnwick_qt/app.hpp"

int main(int argc, char** argv) {
  return tarnwick::main(argc, argv);
}

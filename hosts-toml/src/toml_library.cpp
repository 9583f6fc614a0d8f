// The TOML library's compiled part, built once into this component: programs
// then carry what they use of it instead of loading the whole shared library
// at every start.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>

#pragma once
// The deleter of a C library's object, for std::unique_ptr: it hands the
// object to the library's own function that frees it, as in
// std::unique_ptr<zip_t, hosts_base::Freed<zip_discard>>.

namespace hosts_base {

template <auto free>
struct Freed {
  template <typename T>
  void operator()(T* object) const {
    free(object);
  }
};

}  // namespace hosts_base

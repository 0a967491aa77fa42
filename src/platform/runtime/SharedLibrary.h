// Libraries opened at their first use rather than linked, so that the program starts without
// loading them and the libraries they bring; once opened they stay for the process.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>

// The first of Names that opens; null when none does, with Error saying why.
inline void* OpenSharedLibrary(std::initializer_list<const char*> Names, std::string& Error) {
  for (const char* name : Names)
    if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
  const char* why = dlerror();
  Error = why ? why : std::string(*Names.begin()) + " could not be opened";
  return nullptr;
}

// Points Fn at the library's function of that name; false when it has none.
template <class F>
bool FindSharedFunction(void* Library, F& Fn, const char* Name) {
  Fn = reinterpret_cast<F>(dlsym(Library, Name));
  return Fn != nullptr;
}

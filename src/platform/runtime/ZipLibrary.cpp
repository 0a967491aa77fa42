// libzip opened at its first use.
#include "platform/runtime/ZipLibrary.h"

#include <dlfcn.h>

#include <type_traits>

const TZipLibrary& ZipLibrary() {
  static const TZipLibrary library = [] {
    TZipLibrary z;
    void* lib = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      z.error = why ? why : "libzip.so.4 could not be opened";
      return z;
    }
    auto find = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    z.ok = find(z.close, "zip_close") &&
           find(z.discard, "zip_discard") &&
           find(z.errorFini, "zip_error_fini") &&
           find(z.errorInit, "zip_error_init") &&
           find(z.errorInitWithCode, "zip_error_init_with_code") &&
           find(z.errorStrerror, "zip_error_strerror") &&
           find(z.fclose, "zip_fclose") &&
           find(z.fileAdd, "zip_file_add") &&
           find(z.fopenIndex, "zip_fopen_index") &&
           find(z.fread, "zip_fread") &&
           find(z.getName, "zip_get_name") &&
           find(z.getNumEntries, "zip_get_num_entries") &&
           find(z.nameLocate, "zip_name_locate") &&
           find(z.open, "zip_open") &&
           find(z.openFromSource, "zip_open_from_source") &&
           find(z.setFileCompression, "zip_set_file_compression") &&
           find(z.sourceBuffer, "zip_source_buffer") &&
           find(z.sourceBufferCreate, "zip_source_buffer_create") &&
           find(z.sourceFile, "zip_source_file") &&
           find(z.sourceFree, "zip_source_free") &&
           find(z.statIndex, "zip_stat_index") &&
           find(z.statInit, "zip_stat_init") &&
           find(z.strerror, "zip_strerror");
    if (!z.ok) z.error = "libzip.so.4 lacks a function this program calls";
    return z;
  }();
  return library;
}

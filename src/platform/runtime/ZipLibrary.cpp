// libzip opened at its first use.
#include "platform/runtime/ZipLibrary.h"

#include "platform/runtime/SharedLibrary.h"

// Loads libzip once and hands every caller the same table of its functions. The static's
// initialiser runs on the first call, with concurrent callers waiting for it, and its result is
// kept even when it failed, so there is no second attempt. Callers must check ok before using a
// pointer.
const TZipLibrary& ZipLibrary() {
  static const TZipLibrary library = [] {
    TZipLibrary z;
    void* lib = OpenSharedLibrary({"libzip.so.4"}, z.error);
    if (!lib) return z;
    // Generic because each member has its own function pointer type.
    auto find = [lib](auto& fn, const char* name) { return FindSharedFunction(lib, fn, name); };
    // The chain stops at the first name not found, leaving that member's successors null; ok is
    // true only when every lookup succeeded.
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

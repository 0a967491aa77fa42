// libzip, opened at its first use rather than linked, so that the program starts without
// loading it and the libraries it brings; it stays loaded. The members are libzip's functions.
#pragma once

#include <zip.h>

#include <string>

struct TZipLibrary {
  decltype(&::zip_close) close = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_error_fini) errorFini = nullptr;
  decltype(&::zip_error_init) errorInit = nullptr;
  decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
  decltype(&::zip_error_strerror) errorStrerror = nullptr;
  decltype(&::zip_fclose) fclose = nullptr;
  decltype(&::zip_file_add) fileAdd = nullptr;
  decltype(&::zip_fopen_index) fopenIndex = nullptr;
  decltype(&::zip_fread) fread = nullptr;
  decltype(&::zip_get_name) getName = nullptr;
  decltype(&::zip_get_num_entries) getNumEntries = nullptr;
  decltype(&::zip_name_locate) nameLocate = nullptr;
  decltype(&::zip_open) open = nullptr;
  decltype(&::zip_open_from_source) openFromSource = nullptr;
  decltype(&::zip_set_file_compression) setFileCompression = nullptr;
  decltype(&::zip_source_buffer) sourceBuffer = nullptr;
  decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
  decltype(&::zip_source_file) sourceFile = nullptr;
  decltype(&::zip_source_free) sourceFree = nullptr;
  decltype(&::zip_stat_index) statIndex = nullptr;
  decltype(&::zip_stat_init) statInit = nullptr;
  decltype(&::zip_strerror) strerror = nullptr;
  bool ok = false;
  std::string error;  // why it could not be opened
};

const TZipLibrary& ZipLibrary();

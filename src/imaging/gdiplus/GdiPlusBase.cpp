// EGdipError and its texts, the status check, the wrapper base, and the unit's start and stop.
#include "imaging/gdiplus/GdiPlusBase.h"

#include "imaging/gdiplus/GdiPlusEncoders.h"
#include "platform/runtime/SystemErrors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns GDI+ status codes into exceptions and looks after the library's lifetime and memory.
// GdipCheck lets Ok pass and throws EGdipError for anything else, with a message that
// GdipStatusText looks up in this table by status number. GdiPlusStartup has to run before other
// GDI+ work and registers the matching shutdown for program exit.
const char16_t* const kStatusTexts[] = {
    nullptr,
    u"Generic Error",
    u"One of the arguments passed to the method was not valid",
    u"Out of Memory",
    u"One of the arguments is already in use in another thread",
    u"The specified buffer is not large enough to hold the data to be received",
    u"Method is not implemented",
    nullptr,  // Win32Error: built from the last error
    u"The object is in an invalid state",
    u"The method was aborted",
    u"The specified image file or metafile cannot be found",
    u"The method performed an arithmetic operation that produces a numeric overflow",
    u"A write operation is not allowed on the specified file",
    u"The specified image file format is not known",
    u"The specified font family cannot be found",
    u"The specified style is not available for the specified font family",
    u"The specified font is not a TrueType font",
    u"The version of GDI+ installed on the system is incompatible with the requested version",
    u"GDI+ is not initialized",
    u"The specified property does not exist in the image",
    u"The specified property is not supported by the format of the image",
};

std::uintptr_t gGdiplusToken = 0;

void StopGdiplus() {
  GdiplusShutdown(gGdiplusToken);
  TGPImageFormat::ReleaseCodecs();
}

}  // namespace

void GdiPlusStartup() {
  // The flag is set before the attempt, so later calls do nothing even if the first one failed,
  // and StopGdiplus is registered only once.
  static bool started = false;
  if (started) return;
  started = true;
  GdiplusStartupInput input;
  (void)GdiplusStartup(&gGdiplusToken, &input, nullptr);  // failures show in every later call
  std::atexit(StopGdiplus);  // the encoder cache goes after GDI+
}

String GdipStatusText(int status) {
  if (status == int(TGPStatus::Win32Error)) {
    int error = errno;
    return u"Win32 Error: " + SystemErrorMessage(error);
  }
  // The bounds match the table and must grow with it. Its null entry 7 is handled above and null
  // entry 0 is kept out here, so a status of 0 or 21 ends up as an unknown error with its number.
  if (status >= 1 && status <= 20) return kStatusTexts[status];
  return u"Unknown error: " + IntToStr(status);
}

EGdipError::EGdipError(int status)
    : Exception(u"(GDI+ Error) " + GdipStatusText(status)), FStatus(status) {}

EGdipError::EGdipError(TGPStatus status) : EGdipError(int(status)) {}

void GdipCheck(GpStatus status) {
  if (status != GpStatus::Ok) throw EGdipError(int(status));
}

TGdiplusBase::~TGdiplusBase() = default;

// Memory comes from the GDI+ allocator, so it must go back through GdipFree, as the matching
// operator delete does.
void* TGdiplusBase::operator new(std::size_t size) {
  void* p = GdipAlloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void TGdiplusBase::operator delete(void* ptr) { GdipFree(ptr); }

// The buffer takes ownership of data, which must come from malloc or its relatives because the
// destructor releases it with std::free.
IGPBuffer TGPBuffer::Create(void* data, std::uint32_t size) {
  return IGPBuffer(new TGPBuffer(data, size));
}

TGPBuffer::~TGPBuffer() { std::free(FData); }

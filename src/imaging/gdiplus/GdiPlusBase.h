// The GDI+ wrapper's foundation: EGdipError and the status check, value records, the base of
// every object that owns a native handle, and the owned byte buffer.
// Wrappers are reached through reference-counted interfaces (IGP... = std::shared_ptr of the
// class): the last reference deletes the native object once; nobody frees a wrapper by hand.
#pragma once

#include "platform/gdiplus/GdipFlat.h"
#include "platform/runtime/Exceptions.h"

#include <cstdint>
#include <memory>

enum class TGPStatus : int {
  Ok,
  GenericError,
  InvalidParameter,
  OutOfMemory,
  ObjectBusy,
  InsufficientBuffer,
  NotImplemented,
  Win32Error,
  WrongState,
  Aborted,
  FileNotFound,
  ValueOverflow,
  AccessDenied,
  UnknownImageFormat,
  FontFamilyNotFound,
  FontStyleNotFound,
  NotTrueTypeFont,
  UnsupportedGdiplusVersion,
  GdiplusNotInitialized,
  PropertyNotFound,
  PropertyNotSupported,
};

// "(GDI+ Error) " followed by the status text; Win32Error appends the system's text for the
// thread's last error (errno) at the time the exception is built.
class EGdipError : public Exception {
public:
  explicit EGdipError(TGPStatus status);
  explicit EGdipError(int status);
  // The status the message was built from.
  int Status() const { return FStatus; }

private:
  int FStatus;
};

// The text of a status without the "(GDI+ Error) " prefix.
String GdipStatusText(int status);

// Starts GDI+ once for the program; it stops when the program exits.
void GdiPlusStartup();
// Raises EGdipError unless status is Ok.
void GdipCheck(GpStatus status);
// The wrapper's assertion: EAssertionFailed with "アサートの失敗" and the source position.
#define QB_GDIP_ASSERT(cond)                                                \
  do {                                                                      \
    if (!(cond)) AssertionFailed(kSAssertionFailed, __FILE__, __LINE__);    \
  } while (0)

struct TGPColor {
  std::uint32_t FArgb = 0;
  TGPColor() = default;
  // Keeps the ARGB value unchanged.
  TGPColor(std::uint32_t argb) : FArgb(argb) {}  // NOLINT: implicit like the record's operator
  static constexpr std::uint32_t MakeARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b) {
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
  }
};

template <class T>
struct TGPPointOf {
  T X{}, Y{};
  static TGPPointOf Create(T ax, T ay) { return {ax, ay}; }
  void Initialize(T ax, T ay) { X = ax, Y = ay; }
};
using TGPPoint = TGPPointOf<int>;
using TGPPointF = TGPPointOf<float>;

struct TGPSize {
  int Width = 0, Height = 0;
};
struct TGPSizeF {
  float Width = 0, Height = 0;
};

template <class T>
struct TGPRectOf {
  T X{}, Y{}, Width{}, Height{};
  static TGPRectOf Create(T ax, T ay, T aw, T ah) { return {ax, ay, aw, ah}; }
  void Initialize(T ax, T ay, T aw, T ah) { X = ax, Y = ay, Width = aw, Height = ah; }
};
using TGPRect = TGPRectOf<int>;
using TGPRectF = TGPRectOf<float>;

struct TGPPlgPoints {
  TGPPoint Points[3];
};
struct TGPPlgPointsF {
  TGPPointF Points[3];
};

// The base of every wrapper that owns a native GDI+ object. Instances live in GDI+'s allocator.
// Only the wrapper itself sets its handle.
class TGdiplusBase {
public:
  virtual ~TGdiplusBase();
  TGdiplusBase(const TGdiplusBase&) = delete;
  TGdiplusBase& operator=(const TGdiplusBase&) = delete;

  void* GetNativeHandle() const { return FNativeHandle; }

  static void* operator new(std::size_t size);
  static void operator delete(void* ptr);

protected:
  explicit TGdiplusBase(void* nativeHandle = nullptr) : FNativeHandle(nativeHandle) {}
  // Stores the handle; the previous one is not deleted.
  void SetNativeHandle(void* value) { FNativeHandle = value; }
  void* FNativeHandle;
};
using IGdiplusBase = std::shared_ptr<TGdiplusBase>;

// The wrapper's classes and their interfaces.
class TGPImage;
class TGPBitmap;
class TGPGraphics;
class TGPPen;
class TGPCustomLineCap;
class TGPBrush;
class TGPSolidBrush;
class TGPTextureBrush;
class TGPLinearGradientBrush;
class TGPHatchBrush;
class TGPBlend;
class TGPColorBlend;
class TGPMatrix;
class TGPRegion;
using IGPImage = std::shared_ptr<TGPImage>;
using IGPBitmap = std::shared_ptr<TGPBitmap>;
using IGPGraphics = std::shared_ptr<TGPGraphics>;
using IGPPen = std::shared_ptr<TGPPen>;
using IGPCustomLineCap = std::shared_ptr<TGPCustomLineCap>;
using IGPBrush = std::shared_ptr<TGPBrush>;
using IGPSolidBrush = std::shared_ptr<TGPSolidBrush>;
using IGPTextureBrush = std::shared_ptr<TGPTextureBrush>;
using IGPLinearGradientBrush = std::shared_ptr<TGPLinearGradientBrush>;
using IGPHatchBrush = std::shared_ptr<TGPHatchBrush>;
using IGPBlend = std::shared_ptr<TGPBlend>;
using IGPColorBlend = std::shared_ptr<TGPColorBlend>;
using IGPMatrix = std::shared_ptr<TGPMatrix>;
using IGPRegion = std::shared_ptr<TGPRegion>;

// Objects the wrapper only receives as arguments (paths, image attributes, fonts, string
// formats, cached bitmaps). Each is a type of its own, so that no other wrapper can
// pass as one; the wrapper makes none of them. Whoever owns such a native object derives from
// its type, passes its handle to the constructor and deletes it.
template <class Kind>
class TGPParameterObject : public TGdiplusBase {
protected:
  explicit TGPParameterObject(void* nativeHandle) : TGdiplusBase(nativeHandle) {}
};
struct TGPGraphicsPathKind;
struct TGPImageAttributesKind;
struct TGPFontKind;
struct TGPStringFormatKind;
struct TGPCachedBitmapKind;
using TGPGraphicsPath = TGPParameterObject<TGPGraphicsPathKind>;
using TGPImageAttributes = TGPParameterObject<TGPImageAttributesKind>;
using TGPFont = TGPParameterObject<TGPFontKind>;
using TGPStringFormat = TGPParameterObject<TGPStringFormatKind>;
using TGPCachedBitmap = TGPParameterObject<TGPCachedBitmapKind>;
// A metafile image: GdiPlusMetafile.h.
class TGPMetafile;
using IGPGraphicsPath = std::shared_ptr<TGPGraphicsPath>;
using IGPImageAttributes = std::shared_ptr<TGPImageAttributes>;
using IGPFont = std::shared_ptr<TGPFont>;
using IGPStringFormat = std::shared_ptr<TGPStringFormat>;
using IGPCachedBitmap = std::shared_ptr<TGPCachedBitmap>;
using IGPMetafile = std::shared_ptr<TGPMetafile>;

// The native handle of an object the operation needs; a nil one fails the wrapper's assertion
// (the original failed on the missing object).
template <class N, class T>
N* RequiredHandle(const std::shared_ptr<T>& obj) {
  QB_GDIP_ASSERT(obj != nullptr);
  return static_cast<N*>(obj->GetNativeHandle());
}

// nullptr for an absent object, otherwise its native handle.
template <class T>
void* NativeHandleOf(const std::shared_ptr<T>& obj) {
  return obj ? obj->GetNativeHandle() : nullptr;
}

// The interface Obj answers as I, or nullptr (QueryInterface).
template <class I, class T>
std::shared_ptr<I> Supports(const std::shared_ptr<T>& obj) {
  return std::dynamic_pointer_cast<I>(obj);
}

// An owned block of bytes from the general heap (malloc).
class TGPBuffer {
public:
  // Takes ownership of data.
  static std::shared_ptr<TGPBuffer> Create(void* data, std::uint32_t size);
  ~TGPBuffer();
  TGPBuffer(const TGPBuffer&) = delete;
  TGPBuffer& operator=(const TGPBuffer&) = delete;
  void* GetData() const { return FData; }
  std::uint32_t GetSize() const { return FSize; }

private:
  TGPBuffer(void* data, std::uint32_t size) : FData(data), FSize(size) {}
  void* FData;
  std::uint32_t FSize;
};
using IGPBuffer = std::shared_ptr<TGPBuffer>;

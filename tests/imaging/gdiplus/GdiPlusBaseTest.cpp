// The wrapper's foundation, encoder cache, encoder parameters and generic array.
#include "imaging/gdiplus/GdiPlus.h"
#include "platform/runtime/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// Values lie back to back, so they may be unaligned.
template <class T>
T ValueAt(const void* p, std::size_t index = 0) {
  // Copying the bytes into a local avoids reading a T through a misaligned pointer, which is
  // undefined. The index counts values of T, not bytes: index 1 of an int32 reads bytes 4 to 7.
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(p) + index * sizeof(T), sizeof(T));
  return v;
}
}  // namespace

// Status 7, Win32Error, is not in the table because its text carries the system's own message; it
// is checked separately below. The rows 0, 21 and -3 show the fallback for numbers without a text.
TEST(GdipError, MessagesOfEveryStatus) {
  const struct {
    int status;
    const char16_t* text;
  } cases[] = {
      {0, u"Unknown error: 0"},
      {1, u"Generic Error"},
      {2, u"One of the arguments passed to the method was not valid"},
      {3, u"Out of Memory"},
      {4, u"One of the arguments is already in use in another thread"},
      {5, u"The specified buffer is not large enough to hold the data to be received"},
      {6, u"Method is not implemented"},
      {8, u"The object is in an invalid state"},
      {9, u"The method was aborted"},
      {10, u"The specified image file or metafile cannot be found"},
      {11, u"The method performed an arithmetic operation that produces a numeric overflow"},
      {12, u"A write operation is not allowed on the specified file"},
      {13, u"The specified image file format is not known"},
      {14, u"The specified font family cannot be found"},
      {15, u"The specified style is not available for the specified font family"},
      {16, u"The specified font is not a TrueType font"},
      {17, u"The version of GDI+ installed on the system is incompatible with the requested version"},
      {18, u"GDI+ is not initialized"},
      {19, u"The specified property does not exist in the image"},
      {20, u"The specified property is not supported by the format of the image"},
      {21, u"Unknown error: 21"},
      {-3, u"Unknown error: -3"},
  };
  for (const auto& c : cases) {
    EGdipError e(c.status);
    EXPECT_EQ(e.Message(), u"(GDI+ Error) " + String(c.text)) << c.status;
    EXPECT_EQ(e.Status(), c.status);
  }
  // The message is built from errno, so errno is set right before the exception; a call in between
  // could change it.
  errno = ENOENT;
  EGdipError win32(TGPStatus::Win32Error);
  EXPECT_EQ(win32.Message(), u"(GDI+ Error) Win32 Error: " + SystemErrorMessage(ENOENT));
  EXPECT_NO_THROW(GdipCheck(GpStatus::Ok));
  EXPECT_THROW(GdipCheck(GpStatus::InvalidParameter), EGdipError);
}

// Interfaces that are only passed are types of their own, and only a wrapper sets its handle.
template <class T>
concept HandleSettable = requires(T& t) { t.SetNativeHandle(nullptr); };
// These are checked by the compiler, so a break stops the build. If two of the interfaces were the
// same pointer type, passing a pen where image attributes belong would compile unnoticed.
static_assert(!std::is_convertible_v<IGPPen, IGPImageAttributes>);
static_assert(!std::is_convertible_v<IGPImageAttributes, IGPGraphicsPath>);
static_assert(!std::is_convertible_v<IGPRegion, IGPGraphicsPath>);
static_assert(!std::is_convertible_v<IGdiplusBase, IGPFont>);
// The concept is evaluated outside the classes, so a SetNativeHandle that is not public counts as
// not settable.
static_assert(!HandleSettable<TGPPen> && !HandleSettable<TGPBrush> && !HandleSettable<TGPImage>);

TEST(GdipRecords, ColoursAndHandles) {
  EXPECT_EQ(TGPColor::MakeARGB(255, 255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(TGPColor::MakeARGB(255, 0, 0, 0), 0xFF000000u);
  EXPECT_EQ(TGPColor::MakeARGB(0, 255, 255, 255), 0x00FFFFFFu);
  // Four different bytes show the order alpha, red, green, blue; the rows with 255 and 0 could not
  // reveal two swapped colour channels.
  EXPECT_EQ(TGPColor::MakeARGB(1, 2, 3, 4), 0x01020304u);
  // An empty interface gives a null handle, where calling GetNativeHandle on it directly would go
  // through a null pointer.
  EXPECT_EQ(NativeHandleOf(IGPPen()), nullptr);
  IGPPen pen = TGPPen::Create(0xFF000000u);
  EXPECT_EQ(NativeHandleOf(pen), pen->GetNativeHandle());
  EXPECT_NE(pen->GetNativeHandle(), nullptr);
  TGPRect r = TGPRect::Create(1, 2, 3, 4);
  EXPECT_EQ(r.X + r.Y + r.Width + r.Height, 10);
}

TEST(GdipEncoders, CacheIsFilledOnceWithAllFive) {
  IGPImageFormat jpeg = TGPImageFormat::GetJpeg();
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg, TGPImageFormat::GetJpeg());
  // The count stays 1 after two GetJpeg calls and whatever earlier tests in the same process asked
  // for.
  EXPECT_EQ(TGPImageFormat::CodecQueriesForTesting(), 1);
  EXPECT_EQ(jpeg->GetGuid(), ImageFormatJPEG);
  std::uint32_t count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), GpStatus::Ok);
  EXPECT_EQ(count, 5u);
}

TEST(GdipEncoderParameters, NativeBlock) {
  IGPEncoderParameters list = TGPEncoderParameters::Create();
  EXPECT_EQ(list->GetCount(), 0);
  list->Add(EncoderQuality, 90);
  EncoderParameters* block = list->GetNativeParams();
  ASSERT_EQ(block->Count, 1u);
  EXPECT_EQ(block->Parameter[0].Guid, EncoderQuality);
  EXPECT_EQ(block->Parameter[0].NumberOfValues, 1u);
  EXPECT_EQ(block->Parameter[0].Type, 4u);
  const auto* bytes = static_cast<const std::uint8_t*>(block->Parameter[0].Value);
  // The 32-bit value 90 is stored with its low byte first.
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{90, 0, 0, 0}));

  list->Add(EncoderQuality, u"abc");
  // The block is fetched again after each change of the list; the earlier pointer is not relied
  // on.
  block = list->GetNativeParams();
  ASSERT_EQ(block->Count, 2u);
  // The text is stored as single bytes with its terminating zero, so "abc" counts 4 values and the
  // memcmp below covers the zero too.
  EXPECT_EQ(block->Parameter[1].NumberOfValues, 4u);
  EXPECT_EQ(block->Parameter[1].Type, 2u);
  EXPECT_EQ(std::memcmp(block->Parameter[1].Value, "abc", 4), 0);

  list->Clear();
  EXPECT_EQ(list->GetNativeParams()->Count, 0u);
}

TEST(GdipEncoderParameters, ValueTypesAndGrowth) {
  IGPEncoderParameters list = TGPEncoderParameters::Create();
  list->Add(EncoderQuality, std::uint8_t(7));
  list->Add(EncoderQuality, std::int16_t(-2));
  list->AddRational(EncoderQuality, 3, 4);
  list->AddRange(EncoderQuality, 10, 20);
  list->AddRationalRange(EncoderQuality, 1, 2, 3, 4);
  // The last argument marks the byte as undefined data: type 7 in the table below instead of 1.
  list->Add(EncoderQuality, std::uint8_t(9), true);
  // A 64-bit value is cut to its low 32 bits: 0x100000005 arrives as 5, type 4.
  std::vector<std::int64_t> wide = {0x100000005LL};
  list->Add(EncoderQuality, std::span<const std::int64_t>(wide));
  // Enough bytes to grow the value buffer several times.
  std::vector<std::uint8_t> big(300, 0xAB);
  list->Add(EncoderQuality, std::span<const std::uint8_t>(big));
  // Row i belongs to the i-th Add above. The count is in values, not in 32-bit words: the rational
  // 3/4 is one value of two integers, a rational range one value of four.
  const struct {
    std::uint32_t type, count;
    std::vector<std::int32_t> ints;  // the values read as 32-bit (types 4..8)
  } expect[] = {{1, 1, {}}, {3, 1, {}}, {5, 1, {3, 4}}, {6, 1, {10, 20}},
                {8, 1, {1, 2, 3, 4}}, {7, 1, {}}, {4, 1, {5}}, {1, 300, {}}};
  // The block is read after the last Add, so the value pointers of the early parameters must still
  // be right after the buffer has grown.
  EncoderParameters* block = list->GetNativeParams();
  ASSERT_EQ(block->Count, 8u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(block->Parameter[i].Type, expect[i].type);
    EXPECT_EQ(block->Parameter[i].NumberOfValues, expect[i].count);
    std::vector<std::int32_t> ints;
    for (std::size_t k = 0; k < expect[i].ints.size(); ++k)
      ints.push_back(ValueAt<std::int32_t>(block->Parameter[i].Value, k));
    EXPECT_EQ(ints, expect[i].ints);
  }
  EXPECT_EQ(*static_cast<std::uint8_t*>(block->Parameter[0].Value), 7);
  EXPECT_EQ(ValueAt<std::int16_t>(block->Parameter[1].Value), -2);
  EXPECT_EQ(static_cast<std::uint8_t*>(block->Parameter[7].Value)[299], 0xAB);

  // A copy from a native block owns its values.
  IGPEncoderParameters copy = TGPEncoderParameters::Create(block);
  // The source is emptied before the copy is read, so a copy that shared its values would fail
  // here.
  list->Clear();
  EXPECT_EQ(copy->GetCount(), 8);
  EXPECT_EQ(ValueAt<std::int32_t>(copy->GetParam(3)->Value, 1), 20);
  auto e = copy->GetEnumerator();
  int n = 0;
  while (e->MoveNext()) ++n;
  EXPECT_EQ(n, 8);
}

TEST(GdipEncoderParameters, AssertionsAddNothing) {
  IGPEncoderParameters list = TGPEncoderParameters::Create();
  EXPECT_THROW(list->Add(EncoderQuality, String()), EAssertionFailed);
  EXPECT_THROW(list->Add(EncoderQuality, std::span<const std::int32_t>()), EAssertionFailed);
  std::int32_t one = 1;
  // The valid types run from 1 to 8, so 9 and 0 lie just outside either end.
  EXPECT_THROW(list->Add(EncoderQuality, 1, &one, 9), EAssertionFailed);
  EXPECT_THROW(list->Add(EncoderQuality, 1, &one, 0), EAssertionFailed);
  std::vector<std::int32_t> a = {1, 2}, b = {1};
  EXPECT_THROW(list->AddRational(EncoderQuality, a, b), EAssertionFailed);
  // A count of 0 after all the refusals shows that the arguments are checked before anything is
  // appended.
  EXPECT_EQ(list->GetCount(), 0);
  try {
    list->Add(EncoderQuality, String());
  } catch (const EAssertionFailed& e) {
    // The seven characters compared are the fixed start of the message; what follows is left open.
    EXPECT_EQ(e.Message().substr(0, 7), u"アサートの失敗");
  }
}

TEST(GdipArray, CountsItemsAndEnumerates) {
  auto empty = TGPArray<float>::Create(0);
  EXPECT_EQ(empty->GetCount(), 0);
  EXPECT_FALSE(empty->GetEnumerator()->MoveNext());

  auto values = TGPArray<float>::Create(3);
  EXPECT_EQ(values->GetItem(2), 0.0f);
  for (int i = 0; i < 3; ++i) values->SetItem(i, float(i) + 0.5f);
  auto e = values->GetEnumerator();
  std::vector<float> seen;
  while (e->MoveNext()) seen.push_back(e->GetCurrent());
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_FALSE(e->MoveNext());
  EXPECT_FALSE(e->MoveNext());

  // Setting the count it already has must not move the storage, or pointers from GetItemPtr would
  // dangle.
  float* ptr = values->GetItemPtr();
  values->SetCount(3);
  EXPECT_EQ(values->GetItemPtr(), ptr);
}

TEST(GdipArray, HoldsInterfaceElements) {
  auto pens = TGPArray<IGPPen>::Create(2);
  EXPECT_EQ(pens->GetItem(0), nullptr);
  IGPPen pen = TGPPen::Create(0xFF102030u);
  // The weak pointer watches the pen without owning it. After pen.reset() the array is the sole
  // owner, and shrinking it to one item must release the pen.
  std::weak_ptr<TGPPen> watch = pen;
  pens->SetItem(1, pen);
  pen.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(pens->GetItem(1)->GetColor().FArgb, 0xFF102030u);
  pens->SetCount(1);
  EXPECT_TRUE(watch.expired());
}

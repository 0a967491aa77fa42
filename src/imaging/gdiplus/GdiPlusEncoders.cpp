// The encoder cache and the encoder-parameter list.
#include "imaging/gdiplus/GdiPlusEncoders.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Caches an image format object for each of five encoders and builds the parameter block that GDI+
// encoders take. The formats are queried on first use and stay cached until ReleaseCodecs drops
// them. In the parameter list, the typed Add functions all end in the raw Add, which copies the
// values into one shared byte array and records where they lie. GetNativeParams then copies the
// records behind a count header. The records hold raw pointers into the shared array, so they are
// re-aimed when it grows, and a native block must not be used after the list has changed or gone.
struct TCodecCache {
  bool filled = false;
  IGPImageFormat slots[5];  // BMP, JPEG, GIF, TIFF, PNG
  int queries = 0;
};

// Never destroyed: the unit's shut-down releases the slots, whatever the order of statics.
TCodecCache& Cache() {
  static auto* cache = new TCodecCache;
  return *cache;
}

// Entry i describes slots[i] of the cache, and GetJpeg relies on JPEG being at index 1, so the two
// orders must change together.
const TGUID* const kSlotFormats[5] = {&ImageFormatBMP, &ImageFormatJPEG, &ImageFormatGIF,
                                       &ImageFormatTIFF, &ImageFormatPNG};

}  // namespace

IGPImageFormat TGPImageFormat::Create(const TGUID& guid, const TGUID& codecId) {
  return IGPImageFormat(new TGPImageFormat(guid, codecId));
}

IGPImageFormat TGPImageFormat::GetJpeg() {
  InitializeCodecs();
  return Cache().slots[1];
}

void TGPImageFormat::InitializeCodecs() {
  TCodecCache& cache = Cache();
  if (cache.filled) return;
  cache.filled = true;  // a failure below is not retried
  ++cache.queries;
  std::uint32_t count = 0, size = 0;
  GdipCheck(GdipGetImageEncodersSize(&count, &size));
  if (size > 0) {
    // The size is in bytes and covers the records plus the strings they point to, so it is rounded
    // up to whole records, which also keeps the buffer aligned. If a record takes 104 bytes, a
    // size of 1041 gives 11 elements, or 1144 bytes.
    std::vector<ImageCodecInfo> buffer((size + sizeof(ImageCodecInfo) - 1) / sizeof(ImageCodecInfo));
    GdipCheck(GdipGetImageEncoders(count, size, buffer.data()));
    // Only the first count elements are records; the rest of the buffer holds their data. Encoders
    // for other formats match no slot, and if two share a format the later one stays.
    for (std::uint32_t i = 0; i < count && i < buffer.size(); ++i)
      for (int slot = 0; slot < 5; ++slot)
        if (buffer[i].FormatID == *kSlotFormats[slot])
          cache.slots[slot] = Create(buffer[i].FormatID, buffer[i].Clsid);
  }
  // Also reached when GDI+ reports no encoders: each of the five formats is required.
  for (const auto& slot : cache.slots) QB_GDIP_ASSERT(slot != nullptr);
}

void TGPImageFormat::ReleaseCodecs() {
  // The filled flag stays set, so the encoders are not queried again and GetJpeg returns nil from
  // here on. This belongs at shut-down only.
  for (auto& slot : Cache().slots) slot.reset();
}

int TGPImageFormat::CodecQueriesForTesting() { return Cache().queries; }

bool TGPEncoderParameterEnumerator::MoveNext() {
  // Once past the end the index no longer moves: with 2 parameters, the step from 1 to 2 returns
  // false, and later calls return false here.
  if (FIndex >= FParams->GetCount()) return false;
  ++FIndex;
  return FIndex < FParams->GetCount();
}

EncoderParameter* TGPEncoderParameterEnumerator::GetCurrent() const {
  return FParams->GetParam(FIndex);
}

// Gives the bytes of one value, not of one number: types 5 and 6 are pairs of 32-bit integers (8
// bytes) and type 8 is four of them (16). Types outside 1 to 8 give 0, which the raw Add rejects.
int EncoderValueTypeSize(std::uint32_t valueType) {
  static const int kSizes[] = {0, 1, 1, 2, 4, 8, 8, 1, 16};
  return valueType >= 1 && valueType <= 8 ? kSizes[valueType] : 0;
}

IGPEncoderParameters TGPEncoderParameters::Create(const EncoderParameters* params) {
  IGPEncoderParameters list(new TGPEncoderParameters());
  if (params) {
    list->FParams.reserve(params->Count);
    for (std::uint32_t i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      // Add copies the value bytes, so the list does not depend on the source block afterwards. A
      // null params simply gives an empty list.
      list->Add(p.Guid, int(p.NumberOfValues), p.Value, p.Type);
    }
  }
  return list;
}

// The block is rebuilt only if it was never built or the list has changed since. It belongs to the
// list, so the caller must not free it.
EncoderParameters* TGPEncoderParameters::GetNativeParams() {
  if (FNativeParams.empty() || FModified) {
    // Measured with offsetof because padding may follow Count. With 8 bytes of header and 32 per
    // parameter, three parameters take 104 bytes.
    std::size_t header = offsetof(EncoderParameters, Parameter);
    FNativeParams.assign(header + sizeof(EncoderParameter) * std::size_t(FParamCount), 0);
    auto* block = reinterpret_cast<EncoderParameters*>(FNativeParams.data());
    block->Count = std::uint32_t(FParamCount);
    if (FParamCount > 0)
      std::memcpy(FNativeParams.data() + header, FParams.data(),
                  sizeof(EncoderParameter) * std::size_t(FParamCount));
    FModified = false;
  }
  return reinterpret_cast<EncoderParameters*>(FNativeParams.data());
}

std::unique_ptr<TGPEncoderParameterEnumerator> TGPEncoderParameters::GetEnumerator() {
  // The enumerator shares ownership, so the list outlives it. This needs a list already held by a
  // shared_ptr, as Create returns.
  return std::make_unique<TGPEncoderParameterEnumerator>(shared_from_this());
}

void TGPEncoderParameters::Clear() {
  // Only the counters go back to 0; the arrays keep their memory and later Adds overwrite it from
  // the start.
  FParamCount = 0;
  FValueSize = 0;
  FModified = true;
}

// Offsets stay valid when FValues moves, pointers do not, so the pointers are recomputed from the
// offsets.
void TGPEncoderParameters::FixValuePointers() {
  for (int i = 0; i < FParamCount; ++i)
    FParams[std::size_t(i)].Value = FValues.data() + FOffsets[std::size_t(i)];
}

void TGPEncoderParameters::Add(const TGUID& paramType, int numberOfValues, const void* value,
                               std::uint32_t valueType) {
  FModified = true;
  int typeSize = EncoderValueTypeSize(valueType);
  QB_GDIP_ASSERT(typeSize > 0);
  QB_GDIP_ASSERT(numberOfValues >= 0 && (value || numberOfValues == 0));
  // The size of FParams is the room available and FParamCount the part in use; FOffsets grows
  // alongside it.
  if (std::size_t(FParamCount) == FParams.size()) {
    FParams.resize(FParams.size() + 4);
    FOffsets.resize(FParams.size());
  }
  std::size_t bytes = std::size_t(numberOfValues) * std::size_t(typeSize);
  if (FValueSize + bytes > FValues.size()) {
    // Leaves 64 spare bytes to avoid moving the array on each call. A first 4-byte value makes it
    // 68 bytes long, so 17 such values fit before the next growth. Earlier records are then
    // re-aimed; the new one gets its pointer below.
    FValues.resize(FValueSize + bytes + 64);
    FixValuePointers();
  }
  if (bytes) std::memcpy(FValues.data() + FValueSize, value, bytes);
  FOffsets[std::size_t(FParamCount)] = FValueSize;
  FParams[std::size_t(FParamCount)] = EncoderParameter{
      paramType, std::uint32_t(numberOfValues), valueType, FValues.data() + FValueSize};
  FValueSize += bytes;
  ++FParamCount;
}

template <class T>
void TGPEncoderParameters::AddArray(const TGUID& paramType, std::span<const T> values,
                                    std::uint32_t valueType) {
  // Stricter than the raw Add, which accepts a count of 0.
  QB_GDIP_ASSERT(!values.empty());
  Add(paramType, int(values.size()), values.data(), valueType);
}

void TGPEncoderParameters::Add(const TGUID& paramType, std::int32_t value) {
  Add(paramType, 1, &value, 4);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::int32_t> values) {
  AddArray(paramType, values, 4);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::uint8_t value) {
  Add(paramType, 1, &value, 1);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::uint8_t> values) {
  AddArray(paramType, values, 1);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::int16_t value) {
  Add(paramType, 1, &value, 3);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::int16_t> values) {
  AddArray(paramType, values, 3);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::uint32_t value) {
  Add(paramType, 1, &value, 4);
}
void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::uint32_t> values) {
  AddArray(paramType, values, 4);
}

void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::int64_t> values) {
  QB_GDIP_ASSERT(!values.empty());
  std::vector<std::uint32_t> low(values.size());
  // Type 4 holds 32 bits, so only the low half of each value is kept: 0x100000002 is stored as 2.
  for (std::size_t i = 0; i < values.size(); ++i) low[i] = std::uint32_t(values[i]);
  Add(paramType, int(low.size()), low.data(), 4);
}

void TGPEncoderParameters::Add(const TGUID& paramType, const String& value) {
  QB_GDIP_ASSERT(!value.empty());
  std::string ansi = StringToAnsi(value);
  // The terminating zero is counted and stored, so "abc" is passed as 4 values.
  Add(paramType, int(ansi.size() + 1), ansi.c_str(), 2);
}

void TGPEncoderParameters::Add(const TGUID& paramType, std::uint8_t value, bool undefined) {
  // Types 1 and 7 both take one byte per value; the flag changes only the type recorded.
  Add(paramType, 1, &value, undefined ? 7 : 1);
}

void TGPEncoderParameters::Add(const TGUID& paramType, std::span<const std::uint8_t> values,
                               bool undefined) {
  AddArray(paramType, values, undefined ? 7 : 1);
}

void TGPEncoderParameters::AddRational(const TGUID& paramType, std::int32_t numerator,
                                       std::int32_t denominator) {
  std::int32_t v[2] = {numerator, denominator};
  Add(paramType, 1, v, 5);
}

namespace {
// Interleaves equally long arrays: element i of each, then i + 1.
std::vector<std::int32_t> Interleave(std::initializer_list<std::span<const std::int32_t>> arrays) {
  std::size_t n = arrays.begin()->size();
  QB_GDIP_ASSERT(n > 0);
  // Equal lengths keep a[i] in range below. The arrays {1, 3} and {2, 4} give 1, 2, 3, 4.
  for (const auto& a : arrays) QB_GDIP_ASSERT(a.size() == n);
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& a : arrays) out.push_back(a[i]);
  return out;
}
}  // namespace

void TGPEncoderParameters::AddRational(const TGUID& paramType,
                                       std::span<const std::int32_t> numerators,
                                       std::span<const std::int32_t> denominators) {
  auto v = Interleave({numerators, denominators});
  // The count is of pairs, not integers: two numerators give four integers in v, stored as 2
  // values of 8 bytes.
  Add(paramType, int(numerators.size()), v.data(), 5);
}

void TGPEncoderParameters::AddRange(const TGUID& paramType, std::int32_t rangeBegin,
                                    std::int32_t rangeEnd) {
  std::int32_t v[2] = {rangeBegin, rangeEnd};
  Add(paramType, 1, v, 6);
}

void TGPEncoderParameters::AddRange(const TGUID& paramType,
                                    std::span<const std::int32_t> rangesBegin,
                                    std::span<const std::int32_t> rangesEnd) {
  auto v = Interleave({rangesBegin, rangesEnd});
  Add(paramType, int(rangesBegin.size()), v.data(), 6);
}

void TGPEncoderParameters::AddRationalRange(const TGUID& paramType, std::int32_t numeratorMin,
                                            std::int32_t denominatorMin,
                                            std::int32_t numeratorMax,
                                            std::int32_t denominatorMax) {
  std::int32_t v[4] = {numeratorMin, denominatorMin, numeratorMax, denominatorMax};
  Add(paramType, 1, v, 8);
}

void TGPEncoderParameters::AddRationalRange(const TGUID& paramType,
                                            std::span<const std::int32_t> numeratorsMin,
                                            std::span<const std::int32_t> denominatorsMin,
                                            std::span<const std::int32_t> numeratorsMax,
                                            std::span<const std::int32_t> denominatorsMax) {
  // The argument order sets the layout of each value: minimum numerator and denominator, then the
  // maximum's. Two ranges give eight integers, passed as 2 values of 16 bytes.
  auto v = Interleave({numeratorsMin, denominatorsMin, numeratorsMax, denominatorsMax});
  Add(paramType, int(numeratorsMin.size()), v.data(), 8);
}

// The cache of the five standard encoders and the encoder-parameter list.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TGPImageFormat;
using IGPImageFormat = std::shared_ptr<TGPImageFormat>;

// A file format and the class identifier of its encoder.
class TGPImageFormat {
public:
  static IGPImageFormat Create(const TGUID& guid, const TGUID& codecId);
  const TGUID& GetGuid() const { return FGuid; }
  const TGUID& GetCodecId() const { return FCodecId; }

  // Fills the cache on first use and returns the JPEG encoder (nullptr only when filling failed
  // before the JPEG encoder was found). GDI+ is asked once per process, also after a failure.
  static IGPImageFormat GetJpeg();
  static void InitializeCodecs();
  // Releases the cached encoders (at the unit's shut-down).
  static void ReleaseCodecs();
  // How often the encoder list was asked for.
  static int CodecQueriesForTesting();

private:
  TGPImageFormat(const TGUID& guid, const TGUID& codecId) : FGuid(guid), FCodecId(codecId) {}
  TGUID FGuid, FCodecId;
};

class TGPEncoderParameters;
using IGPEncoderParameters = std::shared_ptr<TGPEncoderParameters>;

// Keeps its list alive; stands before the first parameter.
class TGPEncoderParameterEnumerator {
public:
  explicit TGPEncoderParameterEnumerator(IGPEncoderParameters params)
      : FParams(std::move(params)) {}
  bool MoveNext();
  EncoderParameter* GetCurrent() const;

private:
  int FIndex = -1;
  IGPEncoderParameters FParams;
};

// A list of typed encoder parameters and its native block. Every parameter's Value points at
// its own bytes in the list's value buffer, also after the buffer grew.
class TGPEncoderParameters : public std::enable_shared_from_this<TGPEncoderParameters> {
public:
  // params nullptr: an empty list; otherwise a copy of the native block's parameters.
  static IGPEncoderParameters Create(const EncoderParameters* params = nullptr);

  int GetCount() const { return FParamCount; }
  // The record at index (not validated).
  EncoderParameter* GetParam(int index) { return &FParams[std::size_t(index)]; }
  // The native block, rebuilt after a change; valid until the next change or the list's end.
  EncoderParameters* GetNativeParams();
  std::unique_ptr<TGPEncoderParameterEnumerator> GetEnumerator();
  // Forgets every parameter; no memory is released.
  void Clear();

  void Add(const TGUID& paramType, std::int32_t value);                 // one Long
  void Add(const TGUID& paramType, std::span<const std::int32_t> values);
  void Add(const TGUID& paramType, std::uint8_t value);                 // one Byte
  void Add(const TGUID& paramType, std::span<const std::uint8_t> values);
  void Add(const TGUID& paramType, std::int16_t value);                 // one Short
  void Add(const TGUID& paramType, std::span<const std::int16_t> values);
  void Add(const TGUID& paramType, std::uint32_t value);                // one Long
  void Add(const TGUID& paramType, std::span<const std::uint32_t> values);
  // One Long per element: the low 32 bits.
  void Add(const TGUID& paramType, std::span<const std::int64_t> values);
  // ASCII in the system's 8-bit code page with its terminating zero; empty text asserts.
  void Add(const TGUID& paramType, const String& value);
  void Add(const TGUID& paramType, const char16_t* value) { Add(paramType, String(value)); }
  // Undefined when undefined is set, else Byte.
  void Add(const TGUID& paramType, std::uint8_t value, bool undefined);
  void Add(const TGUID& paramType, std::span<const std::uint8_t> values, bool undefined);
  // One Rational; arrays give one per index (equal lengths asserted).
  void AddRational(const TGUID& paramType, std::int32_t numerator, std::int32_t denominator);
  void AddRational(const TGUID& paramType, std::span<const std::int32_t> numerators,
                   std::span<const std::int32_t> denominators);
  // One LongRange; arrays give one per index.
  void AddRange(const TGUID& paramType, std::int32_t rangeBegin, std::int32_t rangeEnd);
  void AddRange(const TGUID& paramType, std::span<const std::int32_t> rangesBegin,
                std::span<const std::int32_t> rangesEnd);
  // One RationalRange; arrays give one per index (all four lengths equal).
  void AddRationalRange(const TGUID& paramType, std::int32_t numeratorMin,
                        std::int32_t denominatorMin, std::int32_t numeratorMax,
                        std::int32_t denominatorMax);
  void AddRationalRange(const TGUID& paramType, std::span<const std::int32_t> numeratorsMin,
                        std::span<const std::int32_t> denominatorsMin,
                        std::span<const std::int32_t> numeratorsMax,
                        std::span<const std::int32_t> denominatorsMax);
  // The general form: numberOfValues values of valueType (1..8) copied from value.
  void Add(const TGUID& paramType, int numberOfValues, const void* value, std::uint32_t valueType);

private:
  TGPEncoderParameters() = default;
  template <class T>
  void AddArray(const TGUID& paramType, std::span<const T> values, std::uint32_t valueType);
  void FixValuePointers();

  std::vector<EncoderParameter> FParams;
  std::vector<std::size_t> FOffsets;  // each parameter's bytes in FValues
  int FParamCount = 0;
  std::vector<std::uint8_t> FValues;
  std::size_t FValueSize = 0;
  std::vector<std::uint8_t> FNativeParams;
  bool FModified = true;
};

// Bytes per value of EncoderParameterValueType 1..8; 0 for others.
int EncoderValueTypeSize(std::uint32_t valueType);

// Text-encoding detection: byte-order marks, ISO-2022-JP escapes and a score contest.
#include "model/EncodingDetection.h"

#include "platform/runtime/Streams.h"

#include <cstdint>
#include <string>

namespace {

using Byte = std::uint8_t;

// Classifies a byte buffer in three stages, each reached only when the one before finds nothing:
// byte-order mark, ISO-2022-JP escape, then a contest of scores. In the contest each encoding
// walks the bytes and collects points for the multi-byte sequences or shifted runs it recognises.
// A byte it cannot accept ends the walk as invalid but keeps the points so far. DetectEncoding
// compares the results, and DetectStreamEncoding only supplies it with bytes.
struct TScore {
  bool valid = true;
  int score = 0;
};

bool InRange(Byte b, Byte lo, Byte hi) { return b >= lo && b <= hi; }

int DetectBom(std::string_view buf) {
  using namespace std::string_view_literals;
  // This must come before the UTF-16LE test, because FF FE is also the start of the UTF-32LE mark.
  // The sv suffix keeps the zero bytes in the literals; without it the next mark would be an empty
  // string and match every buffer.
  if (buf.starts_with("\xFF\xFE\x00\x00"sv)) return deUtf32LE;
  if (buf.starts_with("\x00\x00\xFE\xFF"sv)) return deUtf32BE;
  if (buf.starts_with("\xFF\xFE"sv)) return deUtf16LE;
  if (buf.starts_with("\xFE\xFF"sv)) return deUtf16BE;
  if (buf.starts_with("\xEF\xBB\xBF"sv)) return deUtf8Bom;
  return deUnknown;
}

bool IsIso2022JP(std::string_view buf) {
  // ISO-2022-JP is a 7-bit encoding, so a single byte from 0x80 up rules it out whatever escapes
  // follow.
  for (char c : buf)
    if (static_cast<Byte>(c) >= 0x80) return false;
  using namespace std::string_view_literals;
  static constexpr std::string_view kEscapes[] = {"(B"sv, "(J"sv, "(I"sv, "$@"sv, "$B"sv,
                                                  "$(D"sv, "&@\x1B$B"sv};
  for (size_t i = 0; i < buf.size(); ++i) {
    if (buf[i] != '\x1B') continue;
    // An escape as the last byte leaves an empty rest, which matches none of the sequences.
    std::string_view rest = buf.substr(i + 1);
    for (std::string_view e : kEscapes)
      if (rest.starts_with(e)) return true;
  }
  return false;
}

// Needs count trail bytes in lo..hi after position i; truncation at the end is accepted.
// Returns false on an invalid trail byte.
bool TrailBytesValid(std::string_view buf, size_t i, int count, Byte lo, Byte hi) {
  for (int k = 1; k <= count && i + k < buf.size(); ++k)
    if (!InRange(static_cast<Byte>(buf[i + k]), lo, hi)) return false;
  return true;
}

TScore ScoreShiftJIS(std::string_view buf) {
  TScore r;
  for (size_t i = 0; i < buf.size();) {
    Byte b = static_cast<Byte>(buf[i]);
    // ASCII and the one-byte katakana 0xA1..0xDF pass without points, so they neither help nor
    // harm this candidate.
    if (b <= 0x7F || InRange(b, 0xA1, 0xDF)) {
      ++i;
    } else if (InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC)) {
      if (i + 1 >= buf.size()) break;  // lead byte at the end: accepted without score
      Byte t = static_cast<Byte>(buf[i + 1]);
      if (!InRange(t, 0x40, 0x7E) && !InRange(t, 0x80, 0xFC)) return {false, r.score};
      r.score += 2;
      i += 2;
    } else {
      return {false, r.score};
    }
  }
  return r;
}

// How a lead byte above 0x7F goes on: the count of trail bytes and their range; a count
// below 0 rejects the byte.
struct TLead {
  int trail;
  Byte lo = 0, hi = 0;
};

// Scores a multi-byte encoding whose lead byte tells the trail bytes; ASCII scores nothing.
template <class LeadOf>
TScore ScoreLeadTrail(std::string_view buf, LeadOf leadOf) {
  TScore r;
  for (size_t i = 0; i < buf.size();) {
    Byte b = static_cast<Byte>(buf[i]);
    if (b <= 0x7F) {
      ++i;
      continue;
    }
    TLead lead = leadOf(b);
    // A rejected lead byte has a negative count, so it must be caught before the count is used
    // below.
    if (lead.trail < 0 || !TrailBytesValid(buf, i, lead.trail, lead.lo, lead.hi))
      return {false, r.score};
    if (i + lead.trail >= buf.size()) break;  // truncated at the end: accepted without score
    // The points equal the length of the sequence. The bytes E3 81 82 give UTF-8 3 points, while
    // Shift_JIS gets 2 for E3 81 and stops at the lone lead 82.
    r.score += lead.trail + 1;
    i += lead.trail + 1;
  }
  return r;
}

TScore ScoreEucJP(std::string_view buf) {
  return ScoreLeadTrail(buf, [](Byte b) -> TLead {
    if (b == 0x8E) return {1, 0xA1, 0xDF};
    if (b == 0x8F) return {2, 0xA1, 0xFE};
    if (InRange(b, 0xA1, 0xFE)) return {1, 0xA1, 0xFE};
    return {-1, 0, 0};
  });
}

TScore ScoreUtf8(std::string_view buf) {
  return ScoreLeadTrail(buf, [](Byte b) -> TLead {
    if (InRange(b, 0xC0, 0xDF)) return {1, 0x80, 0xBF};
    if (InRange(b, 0xE0, 0xEF)) return {2, 0x80, 0xBF};
    if (InRange(b, 0xF0, 0xF7)) return {3, 0x80, 0xBF};
    // A trail byte 0x80..0xBF without a lead ends up here and fails the whole buffer, as does 0xF8
    // and above.
    return {-1, 0, 0};
  });
}

// What remains allowed is letters, digits, blanks, control bytes and ' ( ) + , - . / : ?, so one
// "=" or "@" anywhere rules out UTF-7.
bool IsUtf7Forbidden(Byte b) {
  return b >= 0x80 || InRange(b, 0x21, 0x26) || b == 0x2A || InRange(b, 0x3B, 0x3E) ||
         b == 0x40 || InRange(b, 0x5B, 0x60) || InRange(b, 0x7B, 0x7E);
}

bool IsUtf7RunByte(Byte b) {
  return InRange(b, 'A', 'Z') || InRange(b, 'a', 'z') || InRange(b, '0', '9') || b == '+' ||
         b == '/';
}

TScore ScoreUtf7(std::string_view buf) {
  TScore r;
  bool inRun = false;
  for (char c : buf) {
    Byte b = static_cast<Byte>(c);
    if (IsUtf7Forbidden(b)) return {false, r.score};
    // Outside a run only "+" matters; inside one it is an ordinary run byte. "+MEI-" scores 8: 2
    // for the "+" and 2 for each of the three letters, nothing for the "-". A run still open at
    // the end is accepted.
    if (!inRun) {
      if (b == '+') {
        inRun = true;
        r.score += 2;
      }
    } else if (b == '-') {
      inRun = false;
    } else if (IsUtf7RunByte(b)) {
      r.score += 2;
    } else {
      return {false, r.score};
    }
  }
  return r;
}

}  // namespace

int DetectEncoding(std::string_view Buffer, int Flags) {
  if (Buffer.empty()) return deUnknown;
  if (!(Flags & dfNoBom)) {
    int bom = DetectBom(Buffer);
    if (bom != deUnknown) return bom;
  }
  if (!(Flags & dfNoIso2022JP) && IsIso2022JP(Buffer)) return deIso2022JP;

  const TScore off{false, 0};
  struct Candidate {
    int code;
    TScore s;
  } candidates[] = {
      {deEucJP, (Flags & dfNoEucJP) ? off : ScoreEucJP(Buffer)},
      {deShiftJIS, (Flags & dfNoShiftJIS) ? off : ScoreShiftJIS(Buffer)},
      {deUtf8, (Flags & dfNoUtf8) ? off : ScoreUtf8(Buffer)},
      {deUtf7, (Flags & dfNoUtf7) ? off : ScoreUtf7(Buffer)},
  };
  for (const auto& c : candidates) {
    if (!c.s.valid) continue;
    bool beatsAll = true;
    // Invalid candidates cannot win, but their points still count against the others. A tie blocks
    // both sides, so at most one candidate can win and the table order is irrelevant. Plain ASCII
    // without "+" scores 0 everywhere and gives deUnknown.
    for (const auto& other : candidates)
      if (&other != &c && other.s.score >= c.s.score) beatsAll = false;
    if (beatsAll) return c.code;
  }
  return deUnknown;
}

int DetectStreamEncoding(TStream& Stream, int N, int Flags) {
  std::int64_t size = Stream.Size();
  if (size <= 0) return deUnknown;
  // Stopping after N bytes may cut a character in two, which the scorers tolerate at the end of
  // the buffer.
  std::int64_t count = (N > 0 && size >= N) ? N : size;
  Stream.SetPosition(0);
  std::string bytes(static_cast<size_t>(count), '\0');
  std::int64_t got = Stream.Read(bytes.data(), count);
  // A short read is trimmed so that the zero filler is not judged as text; a negative result
  // leaves an empty buffer and thus deUnknown.
  bytes.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return DetectEncoding(bytes, Flags);
}

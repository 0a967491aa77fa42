// Hostile ZIP archives for the restore tests.
#include "HostileArchives.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Appends the low size bytes of value, lowest byte first as ZIP stores its numbers. Put(out, 20,
// 2) gives the bytes 14 00 in hex, and higher bytes that do not fit the size are dropped.
void Put(std::string& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Deflates count bytes of a chunk repeated; each repetition fed to the stream as it goes.
std::string DeflateRepeated(const std::string& chunk, std::uint64_t count) {
  z_stream z{};
  // The negative window size asks zlib for a raw deflate stream without its own header and
  // checksum, which is the form a ZIP entry holds.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out;
  std::string buffer(1 << 16, '\0');
  std::uint64_t left = count;
  int flush = Z_NO_FLUSH;
  // The body runs at least once, so a count of 0 still passes Z_FINISH and yields a complete,
  // empty stream.
  do {
    const std::uint64_t n = std::min<std::uint64_t>(left, chunk.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    z.avail_in = static_cast<uInt>(n);
    left -= n;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer can mean that more output is waiting, so deflate is called again until
    // it leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string DeflatedZeros(std::uint64_t count, std::uint32_t& crc) {
  const std::string chunk(1 << 20, '\0');
  uLong c = crc32(0, nullptr, 0);
  // The checksum takes the same steps as the deflating. For 2.5 MiB the pieces are 1 MiB, 1 MiB
  // and half a MiB.
  for (std::uint64_t left = count; left > 0;) {
    const std::uint64_t n = std::min<std::uint64_t>(left, chunk.size());
    c = crc32(c, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(n));
    left -= n;
  }
  crc = static_cast<std::uint32_t>(c);
  return DeflateRepeated(chunk, count);
}

std::string Deflated(const std::string& bytes, std::uint32_t& crc) {
  crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  return bytes.empty() ? DeflateRepeated(std::string(1, '\0'), 0) : DeflateRepeated(bytes, bytes.size());
}

std::string HostileZip(const std::vector<THostileEntry>& entries, bool zip64) {
  std::string out;
  std::vector<std::uint64_t> offsets;
  for (const THostileEntry& e : entries) {
    // A sharing entry writes no local record but still adds an offset, so offsets stays parallel
    // to entries. An index that is not earlier makes at() throw.
    if (e.sharesWith >= 0) {
      offsets.push_back(offsets.at(static_cast<size_t>(e.sharesWith)));
      continue;
    }
    offsets.push_back(out.size());
    out += "PK\x03\x04";
    Put(out, 20, 2);
    Put(out, 0, 2);
    Put(out, static_cast<std::uint64_t>(e.method), 2);
    Put(out, 0, 4);  // time and date
    Put(out, e.crc, 4);
    Put(out, e.data.size(), 4);
    Put(out, e.size, 4);
    Put(out, e.name.size(), 2);
    Put(out, 0, 2);
    out += e.name;
    out += e.data;
  }
  const std::uint64_t directory = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const THostileEntry& e = entries[i];
    // The method, stored size and offset come from the entry that owns the data. The name,
    // checksum and declared size stay the entry's own.
    const THostileEntry& d = e.sharesWith >= 0 ? entries[static_cast<size_t>(e.sharesWith)] : e;
    out += "PK\x01\x02";
    Put(out, 20, 2);
    Put(out, 20, 2);
    Put(out, 0, 2);
    Put(out, static_cast<std::uint64_t>(d.method), 2);
    Put(out, 0, 4);
    Put(out, e.crc, 4);
    // All ones in a 32-bit field sends the reader to the ZIP64 extra field. That field takes 28
    // bytes: 4 of header and three numbers of 8.
    Put(out, zip64 ? 0xFFFFFFFF : d.data.size(), 4);
    Put(out, zip64 ? 0xFFFFFFFF : e.size, 4);
    Put(out, e.name.size(), 2);
    Put(out, zip64 ? 28 : 0, 2);  // extra
    Put(out, 0, 2);  // comment
    Put(out, 0, 2);  // disk
    Put(out, 0, 2);  // internal attributes
    Put(out, 0, 4);  // external attributes
    Put(out, zip64 ? 0xFFFFFFFF : offsets[i], 4);
    out += e.name;
    if (zip64) {
      Put(out, 1, 2);
      Put(out, 24, 2);
      Put(out, e.size, 8);
      Put(out, d.data.size(), 8);
      Put(out, offsets[i], 8);
    }
  }
  const std::uint64_t directorySize = out.size() - directory;
  if (zip64) {
    const std::uint64_t end64 = out.size();
    out += "PK\x06\x06";
    // The record's size leaves out its first 12 bytes: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    Put(out, 44, 8);
    Put(out, 45, 2);
    Put(out, 45, 2);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, entries.size(), 8);
    Put(out, entries.size(), 8);
    Put(out, directorySize, 8);
    Put(out, directory, 8);
    // The locator holds the position of the ZIP64 end record and has to stand directly before the
    // ordinary end record.
    out += "PK\x06\x07";
    Put(out, 0, 4);
    Put(out, end64, 8);
    Put(out, 1, 4);
  }
  out += "PK\x05\x06";
  Put(out, 0, 4);
  Put(out, zip64 ? 0xFFFF : entries.size(), 2);
  Put(out, zip64 ? 0xFFFF : entries.size(), 2);
  Put(out, zip64 ? 0xFFFFFFFF : directorySize, 4);
  Put(out, zip64 ? 0xFFFFFFFF : directory, 4);
  Put(out, 0, 2);
  return out;
}

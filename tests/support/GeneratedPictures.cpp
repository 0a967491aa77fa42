/*
 * Builds test pictures and returns each as the bytes of its file. The JPEG comes straight from
 * libjpeg, the fax page from the platform's encoder and then the tiffcp tool by way of a temporary
 * folder, and the metafiles from drawing on a canvas. Each canvas lives in an inner block, so it
 * is gone before the metafile's data is read. The functions share no state.
 */
#include "support/GeneratedPictures.h"

#include "platform/gdi/Metafile.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

std::string SmoothProgressiveJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // libjpeg's standard error handler ends the process on a fatal error, which is why no call below
  // is checked.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. Pointer and
  // size are final only after jpeg_finish_compress, and the caller frees the buffer.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  // The defaults depend on the input colour space and overwrite earlier settings, so quality and
  // progression follow them, and all come before the start.
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned y = cinfo.next_scanline;
    for (int x = 0; x < width; ++x) {
      // Red grows to the right and green downwards: at width 100, x = 99 gives 99 * 255 / 100 =
      // 252.
      row[std::size_t(x) * 3] = static_cast<unsigned char>(x * 255 / width);
      row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(y * 255 / unsigned(height));
      row[std::size_t(x) * 3 + 2] = 128;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

std::string FaxScanTiff(int width, int height, int lines) {
  TPixelImage page(width, height);
  page.Fill(0xFFFFFFFFu);
  for (int i = 1; i <= lines; ++i) {
    // Dividing by lines + 1 leaves a gap above the first line and below the last: height 1000 with
    // 4 lines gives tops 200, 400, 600 and 800.
    const int top = height * i / (lines + 1);
    for (int y = top; y < top + 3 && y < height; ++y) {
      std::uint32_t* row = page.ScanLine(y);
      for (int x = width / 10; x < width - width / 10; ++x) row[x] = 0xFF000000u;
    }
  }
  TImageEncodeOptions options;
  options.tiffCompression = TTiffCompression::CcittGroup4;
  options.dpiX = options.dpiY = 300;
  std::string bytes;
  if (EncodeImage(page, TImageFileFormat::Tiff, bytes, options) != TImageCodecStatus::Ok) return {};
  // A scanner writes the page as one strip, whose empty rows take a bit each; the encoder's
  // strips of a few rows each start afresh. tiffcp makes them one.
  TTempDir dir;
  WriteTestFile(dir.File(u"strips.tif"), bytes);
  int status = -1;
  RunTool("tiffcp -c g4 -r " + std::to_string(height) + " '" + StringToUtf8(dir.File(u"strips.tif")) + "' '" +
              StringToUtf8(dir.File(u"scan.tif")) + "'",
          &status);
  // The file is read into the result before dir's destructor removes the folder.
  return status == 0 ? ReadFileBytes(dir.File(u"scan.tif")) : std::string();
}

std::string LayeredMetafile(int side, int count) {
  TMetafile metafile;
  metafile.SetWidth(side);
  metafile.SetHeight(side);
  {
    TMetafileCanvas c(metafile);
    c.SelectStockObject(NULL_PEN);
    for (int i = 0; i < count; ++i) {
      // The factor stays below 40 so that no byte carries into the next: 39 gives 0x2775C3. The
      // colours start again from black every 40 layers.
      c.SelectObject(c.CreateBrush(BS_SOLID, i == count - 1 ? TColor(0x00C08040) : TColor(0x010305 * (i % 40))));
      // Without a pen GDI fills one pixel less at the right and bottom, hence side + 1.
      c.Rectangle({0, 0, side + 1, side + 1});
    }
  }
  return metafile.Data();
}

std::string XorGradientMetafile(int side, bool xorOnly) {
  TMetafile metafile;
  metafile.SetWidth(side);
  metafile.SetHeight(side);
  {
    TMetafileCanvas c(metafile);
    const auto rop2 = [&](int rop) {
      const char payload[] = {char(rop), 0, 0, 0};
      c.AppendRecord(EMR_SETROP2, std::string_view(payload, 4));
    };
    const auto bands = [&] {
      rop2(R2_XORPEN);
      for (const std::uint32_t rgb : {kXorGradientUpper, kXorGradientLower}) {
        const int top = rgb == kXorGradientUpper ? 0 : side / 2;
        // The brush's colour as the metafile stores it: 0x00BBGGRR.
        c.SelectObject(c.CreateBrush(BS_SOLID, TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16))));
        c.Rectangle({0, top, side + 1, top + side / 2 + 1});
      }
    };
    c.SelectStockObject(NULL_PEN);
    c.SaveDC();
    c.IntersectClipRect({0, 0, side, side});
    bands();
    // XOR with the same colour twice restores a corner: white 0xFFFFFF turns into 0xDF9F3F under
    // the upper band and back to white. Inside the ellipse the black between the two passes makes
    // the second one leave the band's own colour.
    if (!xorOnly) {
      rop2(R2_COPYPEN);
      c.SelectObject(c.CreateBrush(BS_SOLID, TColor(0)));
      c.Ellipse({0, 0, side + 1, side + 1});
      bands();
    }
    c.RestoreDC(-1);
  }
  return metafile.Data();
}

std::string JpegClaiming(std::string jpeg, int width, int height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos || sof + 9 > jpeg.size()) return {};
  const char size[] = {char(height >> 8), char(height & 255), char(width >> 8), char(width & 255)};
  // After the two marker bytes come a two-byte length and one byte of precision, then height and
  // width, high byte first: a height of 3000 is stored as 0B B8.
  jpeg.replace(sof + 5, 4, size, 4);
  return jpeg;
}

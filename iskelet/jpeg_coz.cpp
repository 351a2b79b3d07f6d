/*
 * Turns a JPEG held in memory into interleaved 8-bit samples, with libjpeg for the decoding and
 * its own arithmetic for the colour conversion. jpeg_coz first scans the markers itself, because
 * frame precision, component identifiers and the Adobe flag decide early refusals and the later
 * colour step. coz then drives the library; a fatal library error jumps back to its setjmp through
 * the shared HataYoneticisi, which also holds the message. jpeg_coz destroys the decoder before it
 * converts colours in place.
 */
#include "iskelet/jpeg_coz.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <cmath>
#include <new>

namespace velmarquin::iskelet {
namespace {

struct Cerceve {
  bool var = false;
  int bilesen = 0;
  int hassasiyet = 8;
  uint8_t kimlikler[4] = {};
  bool adobe = false;
  uint8_t adobe_donusum = 0;
  bool bozuk = false;
};

// The marker segments before the first scan: frame header and APP14.
Cerceve isaretleri_oku(Metin v) {
  Cerceve c;
  const auto* b = reinterpret_cast<const uint8_t*>(v.data());
  size_t i = 2;
  // i can run past the end after a long segment; the min turns that into 0 bytes left instead of a
  // wrapped subtraction. Four bytes are the marker and its length field.
  while (v.size() - std::min(i, v.size()) >= 4) {
    if (b[i] != 0xFF) {  // not at a marker: skip the byte, as decoders do
      ++i;
      continue;
    }
    const uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
      i += 2;
      continue;
    }
    if (m == 0xDA) break;
    // The length is big-endian and includes its own two bytes: 00 0E means 14, so 12 bytes of
    // payload, and the next marker is 16 bytes on. Below 2 it could not cover itself.
    const size_t L = (size_t{b[i + 2]} << 8) | b[i + 3];
    if (L < 2) {
      c.bozuk = true;
      break;
    }
    const size_t yuk_bas = i + 4;
    const size_t yuk = std::min(L - 2, v.size() - yuk_bas);
    const uint8_t* p = b + yuk_bas;
    const bool cerceve = (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
                         (m >= 0xCD && m <= 0xCF);
    if (cerceve && yuk >= 6) {
      c.var = true;
      c.hassasiyet = p[0];
      c.bilesen = p[5];
      for (int k = 0; k < 4 && k < c.bilesen && size_t(6 + 3 * k) < yuk; ++k) c.kimlikler[k] = p[6 + 3 * k];
    }
    // Byte 11 of the payload is the transform flag, after the name and three two-byte fields.
    if (m == 0xEE && yuk > 11 && std::memcmp(p, "Adobe", 5) == 0) {
      c.adobe = true;
      c.adobe_donusum = p[11];
    }
    i = i + 2 + L;
  }
  return c;
}

// ortak has to stay the first member: the callbacks get only c->err and cast that pointer back to
// the whole struct.
struct HataYoneticisi {
  jpeg_error_mgr ortak;
  std::jmp_buf donus;
  char ileti[JMSG_LENGTH_MAX];
  bool veri_bitti = false;  // the data ended before the image: the decoder filled in the rest
};

struct Ilerleme {
  jpeg_progress_mgr ortak;
  HataYoneticisi* hata;
};

// The decoder's failures met most often, in the program's language; rarer ones keep the
// library's own text.
const char* turkce_ileti(int kod) {
  switch (kod) {
    case JERR_NO_SOI: return "JPEG verisi değil";
    case JERR_SOF_NO_SOS:
    case JERR_SOS_NO_SOF:
    case JERR_SOF_DUPLICATE:
    case JERR_NO_IMAGE:
    case JERR_EMPTY_IMAGE: return "dosya yapısı bozuk";
    case JERR_BAD_LENGTH: return "işaret uzunluğu bozuk";
    case JERR_UNKNOWN_MARKER: return "bilinmeyen işaret";
    case JERR_BAD_HUFF_TABLE:
    case JERR_DHT_INDEX: return "Huffman tablosu bozuk";
    case JERR_NO_HUFF_TABLE: return "Huffman tablosu eksik";
    case JERR_DQT_INDEX:
    case JERR_NO_QUANT_TABLE: return "nicemleme tablosu eksik";
    case JERR_BAD_PROGRESSION: return "aşamalı tarama dizisi bozuk";
    case JERR_BAD_SAMPLING: return "örnekleme çarpanları bozuk";
    case JERR_BAD_COMPONENT_ID: return "taramada bilinmeyen bileşen";
    case JERR_COMPONENT_COUNT: return "bileşen sayısı çok fazla";
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL: return "desteklenmeyen JPEG türü";
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return "resim çok büyük";
    case JERR_OUT_OF_MEMORY: return "bellek yetmedi";
    default: return nullptr;
  }
}

// The library requires that error_exit does not return. The message is stored first, then the jump
// makes coz return false; codes without a translation get the library's text.
void hata_cik(j_common_ptr c) {
  auto* y = reinterpret_cast<HataYoneticisi*>(c->err);
  if (c->err->msg_code == JERR_BAD_PRECISION) {
    std::snprintf(y->ileti, sizeof y->ileti, "desteklenmeyen örnek duyarlığı %d", c->err->msg_parm.i[0]);
  } else if (const char* t = turkce_ileti(c->err->msg_code)) {
    std::snprintf(y->ileti, sizeof y->ileti, "%s", t);
  } else {
    (*c->err->format_message)(c, y->ileti);
  }
  std::longjmp(y->donus, 1);
}

// Warnings are not shown; only the one saying that the data ended early is remembered.
void sessiz(j_common_ptr c, int duzey) {
  // Level -1 marks a warning, 0 and above trace output. Decoding goes on, so the flag is the only
  // sign left for jpeg_coz.
  if (duzey < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<HataYoneticisi*>(c->err)->veri_bitti = true;
}

// Stops a progressive JPEG after too many scans, as the library's own tools do with -maxscans.
void ilerleme_izle(j_common_ptr c) {
  if (!c->is_decompressor) return;
  const int tarama = reinterpret_cast<j_decompress_ptr>(c)->input_scan_number;
  if (tarama <= azami_jpeg_taramasi) return;
  auto* y = reinterpret_cast<HataYoneticisi*>(c->err);
  std::snprintf(y->ileti, sizeof y->ileti, "%d taramadan fazla", azami_jpeg_taramasi);
  std::longjmp(y->donus, 1);
}

// 0 at or below 0, 255 at or above 255, else rounded to nearest with halves to even.
inline uint8_t kirp(double x) {
  if (x <= 0) return 0;
  if (x >= 255) return 255;
  return static_cast<uint8_t>(std::nearbyint(x));
}

// Decodes into `c` (a separate function so that nothing with a destructor lives across setjmp).
bool coz(jpeg_decompress_struct& d, HataYoneticisi& y, Ilerleme& ilerleme, Metin veri, uint64_t azami,
         const BeklenenJpeg* beklenen, JpegCozumu& sonuc) {
  // Set before the first library call, since an error inside jpeg_create_decompress already jumps
  // here. False means y.ileti holds the reason; a refusal found below returns true with sonuc.hata
  // set.
  if (setjmp(y.donus)) return false;
  jpeg_create_decompress(&d);
  // Creation clears the struct but keeps err, so this assignment cannot come earlier.
  d.progress = &ilerleme.ortak;
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(veri.data()), static_cast<unsigned long>(veri.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = d.jpeg_color_space;  // the samples as coded
  // The frame against the dictionary before a single coefficient buffer exists.
  if (beklenen && (d.image_width != beklenen->en || d.image_height != beklenen->boy)) {
    sonuc.hata = "JPEG ölçüsü sözlükle uyuşmuyor";
    return true;
  }
  if (beklenen && beklenen->bilesen != 0 && d.num_components != beklenen->bilesen) {
    sonuc.hata = "JPEG bileşen sayısı renk uzayıyla uyuşmuyor";
    return true;
  }
  const uint64_t n = uint64_t{d.image_width} * d.image_height * static_cast<uint64_t>(d.num_components);
  // Refused before jpeg_start_decompress and the resize, so an oversized frame costs no sample
  // memory.
  if (n > azami || (d.num_components != 1 && d.num_components != 3 && d.num_components != 4)) {
    sonuc.hata = n > azami ? "çok büyük" : "JPEG okunamadı: bileşen sayısı desteklenmiyor";
    return true;
  }
  jpeg_start_decompress(&d);
  const size_t satir = size_t{d.output_width} * static_cast<size_t>(d.output_components);
  sonuc.ornekler.resize(satir * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = sonuc.ornekler.data() + satir * d.output_scanline;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  sonuc.en = d.output_width;
  sonuc.boy = d.output_height;
  sonuc.bilesen = d.output_components;
  return true;
}

}  // namespace

JpegCozumu jpeg_coz(Metin veri, int64_t renk_donusumu, uint64_t azami_ornek, const BeklenenJpeg* beklenen) {
  JpegCozumu sonuc;
  Cerceve c = isaretleri_oku(veri);
  if (c.bozuk) {
    sonuc.hata = "resim okunamadı";
    return sonuc;
  }
  if (!c.var) {
    sonuc.hata = "JPEG okunamadı: başlık yok";
    return sonuc;
  }
  if (c.bilesen == 1 && c.hassasiyet >= 9 && c.hassasiyet <= 16) {
    sonuc.hata = "16 bit";
    return sonuc;
  }

  jpeg_decompress_struct d{};
  HataYoneticisi y{};
  d.err = jpeg_std_error(&y.ortak);
  y.ortak.error_exit = hata_cik;
  y.ortak.emit_message = sessiz;
  Ilerleme ilerleme{};
  ilerleme.ortak.progress_monitor = ilerleme_izle;
  ilerleme.hata = &y;
  bool tamam = false;
  try {
    tamam = coz(d, y, ilerleme, veri, azami_ornek, beklenen, sonuc);
  } catch (const std::bad_alloc&) {
    std::snprintf(y.ileti, sizeof y.ileti, "%s", "bellek yetmedi");
  }
  // Reached after success, refusal, jump and bad_alloc alike; the library accepts a struct whose
  // creation failed half way.
  jpeg_destroy_decompress(&d);
  if (!tamam) {
    JpegCozumu h;
    h.hata = std::string("JPEG okunamadı: ") + y.ileti;
    return h;
  }
  if (sonuc.hata) {
    sonuc.ornekler.clear();
    return sonuc;
  }
  sonuc.adobe = c.adobe;
  sonuc.eksik = y.veri_bitti;

  uint8_t* p = sonuc.ornekler.data();
  const size_t piksel = size_t{sonuc.en} * sonuc.boy;
  if (sonuc.bilesen == 3) {
    const bool rgb_kimlikli = c.bilesen == 3 && c.kimlikler[0] == 'R' && c.kimlikler[1] == 'G' && c.kimlikler[2] == 'B';
    // The Adobe flag outranks /ColorTransform. Without the marker, three components are converted
    // unless the parameter is 0 or the identifiers spell RGB, so an absent parameter (-1)
    // converts.
    const bool donustur = c.adobe ? c.adobe_donusum != 0 : (renk_donusumu != 0 && !rgb_kimlikli);
    if (donustur) {
      for (size_t i = 0; i < piksel; ++i, p += 3) {
        // The offsets contain the 128 centring of Cb and Cr: 1.402 × 128 = 179.456. Neutral grey
        // 100, 128, 128 comes out as 100, 100, 100. The three inputs are copied first because p is
        // overwritten.
        const double Y = p[0], Cb = p[1], Cr = p[2];
        p[0] = kirp(Y + 1.402 * Cr - 179.456);
        p[1] = kirp(Y + 135.459 - 0.344 * Cb - 0.714 * Cr);
        p[2] = kirp(Y + 1.772 * Cb - 226.816);
      }
    }
  } else if (sonuc.bilesen == 4) {
    // Four components need an explicit 1 when the marker is absent; -1 leaves them as they are.
    const bool donustur = c.adobe ? c.adobe_donusum != 0 : renk_donusumu == 1;
    if (donustur) {
      for (size_t i = 0; i < piksel; ++i, p += 4) {
        const double Y = p[0], Cb = p[1], Cr = p[2];
        // The RGB formulas subtracted from 255 (255 + 179.456 = 434.456): Y 100 with neutral
        // chroma gives 155 three times. The fourth sample, p[3], is not touched.
        p[0] = kirp(434.456 - Y - 1.402 * Cr);
        p[1] = kirp(119.541 - Y + 0.344 * Cb + 0.714 * Cr);
        p[2] = kirp(481.816 - Y - 1.772 * Cb);
      }
    }
  }
  return sonuc;
}

}  // namespace velmarquin::iskelet

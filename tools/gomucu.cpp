// velmarquin-gomucu: embeds the page's build output into the host at build time.
//
//   velmarquin-gomucu <page folder> <out.cpp> <out.bin> <function name> [<brotli quality 0-11>]
//
// Every file below the folder becomes one entry keyed by its relative path with a leading "/",
// stored as one brotli stream. <out.bin> receives the streams back to back; <out.cpp> pulls them
// in with .incbin (so a large page costs the compiler nothing) and defines the perfect-hash table
// and the SHA-256 digest of every script, returned by `const GomuluDosyalar& <function name>()`.
// A folder without "index.html" (the page was not built) is replaced by a small stand-in page,
// so the host still builds and its tests run. Outputs are rewritten only when they change.

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cekirdek/gomulu_dosyalar.hpp"

namespace fs = std::filesystem;
namespace oz = velmarquin::gomulu_ozet;

namespace {

// The SHA-256 of the bytes in standard base64 with padding, both from GLib.
std::string sha256_base64(const void* veri, std::size_t boyut) {
  GChecksum* ozet = g_checksum_new(G_CHECKSUM_SHA256);
  const auto* bayt = static_cast<const guchar*>(veri);
  // g_checksum_update takes a signed length: feed a large input in pieces.
  constexpr std::size_t kParca = std::size_t{1} << 30;
  for (std::size_t i = 0; i < boyut; i += kParca) {
    g_checksum_update(ozet, bayt + i, static_cast<gssize>(std::min(kParca, boyut - i)));
  }
  guint8 ham[32];
  gsize ham_boyu = sizeof ham;
  g_checksum_get_digest(ozet, ham, &ham_boyu);
  g_checksum_free(ozet);
  gchar* metin = g_base64_encode(ham, ham_boyu);
  std::string sonuc(metin);
  g_free(metin);
  return sonuc;
}

// "'sha256-" + base64(SHA-256) + "'": one script source of the page's security policy.
std::string betik_ozeti(std::string_view veri) { return "'sha256-" + sha256_base64(veri.data(), veri.size()) + "'"; }
std::string betik_ozeti(const std::vector<std::uint8_t>& veri) {
  return "'sha256-" + sha256_base64(veri.data(), veri.size()) + "'";
}

struct Dosya {
  std::string anahtar;
  std::vector<std::uint8_t> ham;
  std::vector<std::uint8_t> sikismis;
  std::vector<std::string> belge_ozetleri;
};

constexpr const char* kYedekSayfa =
    "<!doctype html>\n<html lang=\"tr\" spellcheck=\"false\" style=\"background:#f5f7fa\">\n<head>\n"
    "<meta charset=\"UTF-8\">\n<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>VelmarQuin</title>\n</head>\n<body>\n<div id=\"root\"><p style=\"font-family:sans-serif;padding:24px\">"
    "VelmarQuin: sayfa bu derlemeye eklenmedi. &Ouml;nce <code>npm run build</code>, sonra programı yeniden derle."
    "</p></div>\n</body>\n</html>\n";

bool sonu(const std::string& s, std::string_view ek) {
  return s.size() >= ek.size() && s.compare(s.size() - ek.size(), ek.size(), ek) == 0;
}

std::string kucuk(std::string_view s) {
  std::string k(s);
  for (char& c : k) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return k;
}

// Digests of the inline <script> (without src) and <style> elements of a document.
std::vector<std::string> satir_ici_ozetler(const std::vector<std::uint8_t>& belge) {
  std::string metin(belge.begin(), belge.end());
  std::string alt = kucuk(metin);
  std::vector<std::string> ozetler;
  for (std::string_view etiket : {"script", "style"}) {
    std::string ac = "<" + std::string(etiket);
    std::string kapa = "</" + std::string(etiket);
    std::size_t konum = 0;
    while ((konum = alt.find(ac, konum)) != std::string::npos) {
      std::size_t son = alt.find('>', konum);
      if (son == std::string::npos) break;
      std::string nitelikler = alt.substr(konum + ac.size(), son - konum - ac.size());
      if (!nitelikler.empty() && nitelikler[0] != ' ' && nitelikler[0] != '\t' && nitelikler[0] != '\n' &&
          nitelikler[0] != '/') {
        konum = son;  // another element whose name only begins like this one
        continue;
      }
      std::size_t bitis = alt.find(kapa, son + 1);
      if (bitis == std::string::npos) break;
      bool dis = etiket == "script" && nitelikler.find("src") != std::string::npos;
      if (!dis) {
        std::string_view icerik(metin.data() + son + 1, bitis - son - 1);
        ozetler.push_back(betik_ozeti(icerik));
      }
      konum = bitis;
    }
  }
  return ozetler;
}

bool oku(const fs::path& yol, std::vector<std::uint8_t>& cikti) {
  std::ifstream f(yol, std::ios::binary);
  if (!f) return false;
  cikti.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

bool yaz_degistiyse(const fs::path& yol, const std::string& icerik) {
  std::vector<std::uint8_t> eski;
  if (fs::exists(yol) && oku(yol, eski) && std::string(eski.begin(), eski.end()) == icerik) return true;
  fs::path gecici = yol;
  gecici += ".yaziliyor";
  {
    std::ofstream f(gecici, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(icerik.data(), static_cast<std::streamsize>(icerik.size()));
    if (!f) return false;
  }
  std::error_code hata;
  fs::rename(gecici, yol, hata);
  return !hata;
}

std::string cpp_metni(std::string_view s) {
  std::string c = "\"";
  for (unsigned char b : s) {
    if (b == '"' || b == '\\') {
      c += '\\';
      c += static_cast<char>(b);
    } else if (b < 32 || b >= 127) {
      char tampon[8];
      std::snprintf(tampon, sizeof tampon, "\\%03o", b);
      c += tampon;
    } else {
      c += static_cast<char>(b);
    }
  }
  return c + "\"";
}

// Hash-and-displace: buckets, largest first, each get the smallest displacement that sends all
// their keys to free slots.
bool mukemmel_ozet(const std::vector<std::string>& anahtarlar, std::size_t yuva_sayisi, std::size_t kova_sayisi,
                   std::vector<std::uint32_t>& kaydirmalar, std::vector<int>& yuvadaki) {
  std::vector<std::vector<std::size_t>> kovalar(kova_sayisi);
  std::vector<std::uint64_t> ozetler(anahtarlar.size());
  for (std::size_t i = 0; i < anahtarlar.size(); ++i) {
    ozetler[i] = oz::anahtar_ozeti(anahtarlar[i]);
    kovalar[oz::kova(ozetler[i], kova_sayisi)].push_back(i);
  }
  std::vector<std::size_t> sira(kova_sayisi);
  for (std::size_t i = 0; i < kova_sayisi; ++i) sira[i] = i;
  std::stable_sort(sira.begin(), sira.end(),
                   [&](std::size_t a, std::size_t b) { return kovalar[a].size() > kovalar[b].size(); });
  kaydirmalar.assign(kova_sayisi, 0);
  yuvadaki.assign(yuva_sayisi, -1);
  for (std::size_t k : sira) {
    if (kovalar[k].empty()) break;
    bool bulundu = false;
    for (std::uint32_t d = 0; d < 1'000'000 && !bulundu; ++d) {
      std::vector<std::size_t> secilen;
      bool olur = true;
      for (std::size_t i : kovalar[k]) {
        std::size_t y = oz::yuva(ozetler[i], d, yuva_sayisi);
        if (yuvadaki[y] != -1 || std::find(secilen.begin(), secilen.end(), y) != secilen.end()) {
          olur = false;
          break;
        }
        secilen.push_back(y);
      }
      if (!olur) continue;
      for (std::size_t j = 0; j < secilen.size(); ++j) yuvadaki[secilen[j]] = static_cast<int>(kovalar[k][j]);
      kaydirmalar[k] = d;
      bulundu = true;
    }
    if (!bulundu) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::cerr << "usage: velmarquin-gomucu <page folder> <out.cpp> <out.bin> <function name> [quality]\n";
    return 2;
  }
  const fs::path klasor = argv[1];
  const fs::path cikti_cpp = argv[2];
  const fs::path cikti_bin = argv[3];
  const std::string islev = argv[4];
  const int kalite = argc == 6 ? std::clamp(std::atoi(argv[5]), 0, 11) : 9;

  std::vector<Dosya> dosyalar;
  std::error_code hata;
  if (fs::is_regular_file(klasor / "index.html", hata)) {
    for (auto it = fs::recursive_directory_iterator(klasor, hata); !hata && it != fs::recursive_directory_iterator();
         it.increment(hata)) {
      if (!it->is_regular_file()) continue;
      Dosya d;
      d.anahtar = "/" + fs::relative(it->path(), klasor).generic_string();
      if (!oku(it->path(), d.ham)) {
        std::cerr << "velmarquin-gomucu: cannot read " << it->path() << "\n";
        return 1;
      }
      dosyalar.push_back(std::move(d));
    }
    if (hata) {
      std::cerr << "velmarquin-gomucu: cannot list " << klasor << ": " << hata.message() << "\n";
      return 1;
    }
  } else {
    std::cerr << "velmarquin-gomucu: " << klasor << " holds no built page; embedding a stand-in page\n";
    Dosya d;
    d.anahtar = "/index.html";
    std::string_view s = kYedekSayfa;
    d.ham.assign(s.begin(), s.end());
    dosyalar.push_back(std::move(d));
  }
  std::sort(dosyalar.begin(), dosyalar.end(), [](const Dosya& a, const Dosya& b) { return a.anahtar < b.anahtar; });

  // Compress in parallel: the fonts and the colour profile make most of the bytes.
  std::atomic<std::size_t> sonraki{0};
  std::atomic<bool> basarisiz{false};
  auto isci = [&] {
    for (std::size_t i; (i = sonraki.fetch_add(1)) < dosyalar.size();) {
      Dosya& d = dosyalar[i];
      BrotliEncoderMode kip = BROTLI_MODE_GENERIC;
      std::string k = kucuk(d.anahtar);
      if (sonu(k, ".ttf") || sonu(k, ".otf") || sonu(k, ".woff")) kip = BROTLI_MODE_FONT;
      if (sonu(k, ".js") || sonu(k, ".css") || sonu(k, ".html") || sonu(k, ".svg") || sonu(k, ".json") ||
          sonu(k, ".txt"))
        kip = BROTLI_MODE_TEXT;
      std::size_t boyut = BrotliEncoderMaxCompressedSize(d.ham.size());
      if (boyut == 0) boyut = d.ham.size() + 1024;
      d.sikismis.resize(boyut);
      if (!BrotliEncoderCompress(kalite, BROTLI_DEFAULT_WINDOW, kip, d.ham.size(), d.ham.data(), &boyut,
                                 d.sikismis.data())) {
        basarisiz = true;
        return;
      }
      d.sikismis.resize(boyut);
      if (sonu(k, ".html")) d.belge_ozetleri = satir_ici_ozetler(d.ham);
    }
  };
  std::vector<std::thread> iscier;
  unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned i = 0; i < n; ++i) iscier.emplace_back(isci);
  for (auto& t : iscier) t.join();
  if (basarisiz) {
    std::cerr << "velmarquin-gomucu: brotli compression failed\n";
    return 1;
  }

  std::vector<std::string> anahtarlar;
  for (const auto& d : dosyalar) anahtarlar.push_back(d.anahtar);
  std::vector<std::uint32_t> kaydirmalar;
  std::vector<int> yuvadaki;
  std::size_t yuva_sayisi = std::max<std::size_t>(1, anahtarlar.size() + anahtarlar.size() / 4);
  std::size_t kova_sayisi = std::max<std::size_t>(1, anahtarlar.size() / 4 + 1);
  while (!mukemmel_ozet(anahtarlar, yuva_sayisi, kova_sayisi, kaydirmalar, yuvadaki)) {
    yuva_sayisi += yuva_sayisi / 2 + 1;
  }

  std::string bin;
  std::vector<std::size_t> konumlar;
  for (const auto& d : dosyalar) {
    konumlar.push_back(bin.size());
    bin.append(d.sikismis.begin(), d.sikismis.end());
  }

  const std::string sembol = "vq_gomulu_" + islev + "_veri";
  std::ostringstream c;
  const std::string bin_ozeti = sha256_base64(bin.data(), bin.size());
  // The digest of the streams keeps this source changing whenever the included bytes change.
  c << "// Generated by velmarquin-gomucu from the page's build output. Do not edit.\n"
    << "// streams: sha256 " << bin_ozeti << "\n"
    << "#include <cstdint>\n#include \"cekirdek/gomulu_dosyalar.hpp\"\n\n"
    << "__asm__(\".section .rodata\\n.balign 16\\n.global " << sembol << "\\n.hidden " << sembol << "\\n.type "
    << sembol << ", @object\\n" << sembol << ":\\n.incbin ";
  {
    // The path goes into an assembler string inside a C++ string.
    std::string yol = fs::absolute(cikti_bin).string();
    std::string kacisli = "\\\"";
    for (char ch : yol) {
      if (ch == '"' || ch == '\\') kacisli += "\\\\\\";
      kacisli += ch;
    }
    kacisli += "\\\"";
    c << kacisli;
  }
  c << "\\n.byte 0\\n.size " << sembol << ", " << bin.size() + 1 << "\\n.previous\\n\");\n"
    << "extern \"C\" const std::uint8_t " << sembol << "[];\n\n"
    << "namespace velmarquin {\nnamespace {\n\n"
    << "const GomuluGirdi yuvalar[] = {\n";
  for (std::size_t y = 0; y < yuva_sayisi; ++y) {
    int i = yuvadaki[y];
    if (i < 0) {
      c << "    {},\n";
    } else {
      const Dosya& d = dosyalar[static_cast<std::size_t>(i)];
      c << "    {" << cpp_metni(d.anahtar) << ", " << sembol << " + " << konumlar[static_cast<std::size_t>(i)] << ", "
        << d.sikismis.size() << ", " << d.ham.size() << "},\n";
    }
  }
  c << "};\n\nconst std::uint32_t kaydirmalar[] = {";
  for (std::size_t k = 0; k < kaydirmalar.size(); ++k) c << (k ? ", " : "") << kaydirmalar[k] << "u";
  c << "};\n\n";
  std::vector<std::string> betikler;
  for (const auto& d : dosyalar) {
    if (sonu(d.anahtar, ".js")) betikler.push_back(betik_ozeti(d.ham));
  }
  c << "const std::string_view betik_ozetleri[] = {";
  for (const auto& o : betikler) c << "\n    " << cpp_metni(o) << ",";
  c << "\n    \"\"};\n\n";
  std::size_t belge_sayisi = 0;
  for (std::size_t i = 0; i < dosyalar.size(); ++i) {
    if (dosyalar[i].belge_ozetleri.empty()) continue;
    c << "const std::string_view belge_" << i << "[] = {";
    for (const auto& o : dosyalar[i].belge_ozetleri) c << cpp_metni(o) << ", ";
    c << "};\n";
    ++belge_sayisi;
  }
  c << "const GomuluBelgeOzeti belgeler[] = {";
  for (std::size_t i = 0; i < dosyalar.size(); ++i) {
    if (dosyalar[i].belge_ozetleri.empty()) continue;
    c << "\n    {" << cpp_metni(dosyalar[i].anahtar) << ", belge_" << i << "},";
  }
  c << "\n    {}};\n\n}  // namespace\n\n"
    << "const GomuluDosyalar& " << islev << "() {\n"
    << "  static const GomuluDosyalar tablo{yuvalar, kaydirmalar,\n"
    << "      std::span<const std::string_view>(betik_ozetleri, " << betikler.size() << "),\n"
    << "      std::span<const GomuluBelgeOzeti>(belgeler, " << belge_sayisi << "), " << dosyalar.size() << "};\n"
    << "  return tablo;\n}\n\n}  // namespace velmarquin\n";

  if (!yaz_degistiyse(cikti_bin, bin) || !yaz_degistiyse(cikti_cpp, c.str())) {
    std::cerr << "velmarquin-gomucu: cannot write the outputs\n";
    return 1;
  }
  std::cerr << "velmarquin-gomucu: " << dosyalar.size() << " files, " << betikler.size() << " scripts, "
            << bin.size() << " compressed bytes\n";
  return 0;
}

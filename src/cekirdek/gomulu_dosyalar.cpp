#include "cekirdek/gomulu_dosyalar.hpp"

#include <brotli/decode.h>

namespace velmarquin {

const GomuluGirdi* GomuluDosyalar::bul(std::string_view anahtar) const {
  if (yuvalar.empty() || kaydirmalar.empty()) return nullptr;
  const std::uint64_t h = gomulu_ozet::anahtar_ozeti(anahtar);
  const std::uint32_t d = kaydirmalar[gomulu_ozet::kova(h, kaydirmalar.size())];
  const GomuluGirdi& g = yuvalar[gomulu_ozet::yuva(h, d, yuvalar.size())];
  if (g.anahtar.empty() || g.anahtar != anahtar) return nullptr;
  return &g;
}

std::optional<std::vector<std::uint8_t>> GomuluDosyalar::oku(std::string_view anahtar) const {
  const GomuluGirdi* g = bul(anahtar);
  if (g == nullptr) return std::nullopt;
  // The size comes from the build, not from outside input; the decoder still refuses to write
  // past it, and a stream that does not give exactly that many bytes counts as missing.
  std::vector<std::uint8_t> cikti(g->ham_boyut);
  std::size_t yazilan = cikti.size();
  if (g->ham_boyut == 0) {
    // An empty file is stored as the one-byte empty stream; nothing to decode into.
    std::uint8_t bos[1];
    yazilan = 0;
    if (BrotliDecoderDecompress(g->boyut, g->veri, &yazilan, bos) != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return std::vector<std::uint8_t>{};
  }
  if (BrotliDecoderDecompress(g->boyut, g->veri, &yazilan, cikti.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
    return std::nullopt;
  }
  if (yazilan != g->ham_boyut) return std::nullopt;
  return cikti;
}

std::vector<std::string> GomuluDosyalar::ozetler(std::string_view anahtar) const {
  std::vector<std::string> liste(betik_ozetleri.begin(), betik_ozetleri.end());
  for (const auto& b : belge_ozetleri) {
    if (b.anahtar == anahtar) liste.insert(liste.end(), b.ozetler.begin(), b.ozetler.end());
  }
  return liste;
}

std::vector<std::string_view> GomuluDosyalar::anahtarlar() const {
  std::vector<std::string_view> liste;
  for (const auto& g : yuvalar) {
    if (!g.anahtar.empty()) liste.push_back(g.anahtar);
  }
  return liste;
}

}  // namespace velmarquin

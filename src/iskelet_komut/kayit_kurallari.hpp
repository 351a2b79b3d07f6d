#pragma once
// Small rules of saving outputs that several host commands share (the save commands, the export
// sessions and sending cut files to a cutting machine): decoding of percent-encoded header values,
// the PDF signature test, the plain-text rule of cut files, the name of a file written beside a
// saved PDF, and the candidates of a new export folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cekirdek/sayfa_sunumu.hpp"

namespace velmarquin {

// Percent-decoding of a header value: the channel's one decoder (yuzde_coz). "%" and two
// hexadecimal digits become that byte; every other byte ("+", a "%" without two digits after it)
// stays. The bytes are then read as UTF-8, each invalid sequence becoming U+FFFD (utf8_onar).
std::string yuzde_kodunu_coz(std::string_view metin);

// True when "%PDF-" begins at an offset from 0 to 1,023 (only the first 1,028 bytes are read).
inline constexpr std::size_t PDF_IMZASI_ARAMA_SINIRI = 1024;
bool pdf_imzasi_var_mi(std::span<const std::uint8_t> baytlar);

// The plain-text rule of cut files: not empty, every byte 9, 10, 13 or 32..126, and no PDF
// signature.
bool duz_metin_mi(std::span<const std::uint8_t> baytlar);

// The word after the "_" of a file beside a saved PDF: 1 to 16 bytes of a-z, 0-9 and "-", the
// first a-z. The extension: exactly "pdf", "dxf" or "plt".
bool yanina_eki_gecerli_mi(std::string_view ek);
bool yanina_uzantisi_gecerli_mi(std::string_view uzanti);

// The path of a file written beside `kayitli` (a saved file): its folder joined with
// guvenli_dosya_adi(stem + "_" + ek + "." + uzanti). Nothing when ek or uzanti fails its rule or
// the saved path has no parent folder or no stem.
std::optional<std::filesystem::path> yanina_dosya_yolu(const std::filesystem::path& kayitli, std::string_view ek,
                                                       std::string_view uzanti);

// The name of the n-th candidate of a new export folder: n = 1 is the base name itself, n = 2 to
// 999 the base name followed by " (n)".
inline constexpr unsigned DISA_AKTARIM_KLASORU_EN_COK = 999;
std::string disa_aktarim_klasoru_adayi(std::string_view taban, unsigned n);

// The final component of a path as text for the page (invalid UTF-8 as U+FFFD; empty when the
// path has no final component).
std::string dosya_adi_metni(const std::filesystem::path& yol);

}  // namespace velmarquin

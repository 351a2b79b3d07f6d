#pragma once
// Opens test PDFs both from memory and from a file, so that every reader test covers both
// byte sources.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "iskelet/okuyucu.hpp"

namespace velmarquin::test {

enum class KaynakTuru { bellek, dosya };
const char* kaynak_adi(KaynakTuru t);

// Opens the text from the chosen source; a file source writes it below the test's temp folder.
iskelet::IskeletSonucu<iskelet::PdfOkuyucu> pdf_ac(const std::string& metin, KaynakTuru tur,
                                                   const iskelet::AcmaAyarlari& ayarlar = {});

// Opens the text from memory through a source that counts every byte it hands the reader (all
// reads of objects and tables go through windows; the repair scan reads the memory directly). The
// count measures the reader's work without a clock, so a bound on it holds on any machine.
iskelet::IskeletSonucu<iskelet::PdfOkuyucu> pdf_ac_sayarak(const std::string& metin,
                                                           std::shared_ptr<std::atomic<uint64_t>> okunan,
                                                           const iskelet::AcmaAyarlari& ayarlar = {});

// The error text of a failed open ("<şifreli>" for the encrypted kind), or "" when it opened.
std::string acma_hatasi(const std::string& metin, KaynakTuru tur, const iskelet::AcmaAyarlari& ayarlar = {});

}  // namespace velmarquin::test

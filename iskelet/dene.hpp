#pragma once
// Early return on failure inside the engine's writers: `DENE(yaz(...));` returns the failure of
// an IskeletSonucu to the caller, whatever value type the caller itself returns.

#include <utility>

#define DENE(ifade)                                 \
  do {                                              \
    auto dene_sonucu_ = (ifade);                    \
    if (!dene_sonucu_) return std::move(dene_sonucu_).hata(); \
  } while (0)

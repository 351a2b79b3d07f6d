// Page start-up, in module order: move legacy storage keys, then render the first screen for the
// run mode. Nothing waits for the host before the first render.

import { createRoot } from 'react-dom/client';

import { DuzenEkrani } from '../editor/DuzenEkrani';
import '../cutting/isaretHizmetleri';
import { sablonDeposuHazir } from '../editor/sablonDeposu';
import { calismaKipi } from './calismaKipi';
import { ESKI_ANAHTARLAR, migrateStorageKey } from './depolamaAnahtari';
import { arayuzBoyutunuUygula, kabukYoneticisiOlustur } from './hizmetler';
import { genelKorumalariKur } from './korumalar';
import { UygulamaKabugu } from './UygulamaKabugu';
import { TarayiciUyarisi } from './TarayiciUyarisi';

function yerelDepoVarMi(): boolean {
  try {
    return typeof localStorage !== 'undefined' && localStorage !== null;
  } catch {
    return false;
  }
}

export function baslat(kok: HTMLElement | null): void {
  if (yerelDepoVarMi()) {
    for (const [yeni, eski] of ESKI_ANAHTARLAR) migrateStorageKey(yeni, eski);
  }
  if (!kok) return;
  const kip = calismaKipi();
  if (kip === 'kapali') {
    createRoot(kok).render(<TarayiciUyarisi />);
    return;
  }
  genelKorumalariKur(kip === 'masaustu');
  arayuzBoyutunuUygula();
  // The templates of an older local-storage copy join the stored ones before anyone lists them.
  void sablonDeposuHazir();
  createRoot(kok).render(<UygulamaKabugu yonetici={kabukYoneticisiOlustur()} Duzenleyici={DuzenEkrani} />);
}

// The barcode worker's message handler: one batch in, one reply out, every rectangle buffer
// transferred. It keeps nothing between batches but its own copy of bwip-js.

import { BarkodHatasi, barkodKutuphanesi, barkodPaketle, barkodUret, type HamCizici, type PaketliBarkod } from './barkod';

export interface BarkodIsIletisi {
  no: number;
  isler: { symbology: string; text: string }[];
}

export type BarkodSonucu = { ok: true; art: PaketliBarkod } | { ok: false; mesaj: string };

export interface BarkodSonucIletisi {
  no: number;
  sonuc: BarkodSonucu[];
}

export type SembolGonderici = (ileti: BarkodSonucIletisi, aktar: Transferable[]) => void;

export async function sembolIscisiGirisi(ileti: BarkodIsIletisi, gonder: SembolGonderici, ham?: HamCizici): Promise<void> {
  let cizici = ham;
  let yuklemeHatasi: unknown;
  if (!cizici) {
    try {
      cizici = await barkodKutuphanesi();
    } catch (e) {
      yuklemeHatasi = e;
    }
  }
  const sonuc: BarkodSonucu[] = [];
  const aktar: Transferable[] = [];
  for (const is of ileti.isler ?? []) {
    try {
      if (!cizici) throw yuklemeHatasi;
      const art = barkodPaketle(barkodUret(String(is.symbology), String(is.text), cizici));
      sonuc.push({ ok: true, art });
      aktar.push(art.rects.buffer as ArrayBuffer);
    } catch (e) {
      sonuc.push({ ok: false, mesaj: e instanceof BarkodHatasi || e instanceof Error ? e.message : String(e) });
    }
  }
  gonder({ no: ileti.no, sonuc }, aktar);
}

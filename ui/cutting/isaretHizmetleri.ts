// Plugs the machine registration marks and the job barcode into the editor's door to the cutting
// room: the effective configuration then carries the generated marks (replacing any stored
// "makine-" marks) and the job barcode of the job's cutting machine; the cut-line candidates of
// the job's PDF come from the cached scan of its source.

import { komsuHizmetleriniKur, type KomsuHizmetler } from '../editor/komsuHizmetler';
import type { GirisKenari } from '../imposition/girisOku';
import { isBarkoduAyari } from '../imposition/kesimMakineleri';
import { isBarkoduKutusu } from './isBarkodu';
import { kaynakKesimAdaylari } from './kaynakKesimTaramasi';
import { makineIsaretiMi, makineIsaretiniNormallestir, makineIsaretleri, type MakineIsareti } from './makineIsareti';

export const isaretHizmetleri: Partial<KomsuHizmetler> = {
  isBarkoduAyari: (adim, makineler, isNo) => isBarkoduAyari((adim.kesim as { makine?: string } | undefined)?.makine, makineler, isNo),
  isBarkoduKutusu: (isBarkodu, tabaka) => isBarkoduKutusu(isBarkodu, tabaka),
  makineIsaretiniNormallestir,
  makineIsaretleri: (ayar, tabaka, kenar: GirisKenari) => {
    const a = makineIsaretiniNormallestir(ayar as MakineIsareti);
    return a ? makineIsaretleri(a, tabaka, kenar) : [];
  },
  makineIsaretiMi,
  kesimAdaylari: async (bytes) => (bytes ? kaynakKesimAdaylari(bytes) : []),
};

komsuHizmetleriniKur(isaretHizmetleri);

// The one place where the areas that work inside the output assembly register their hooks
// (`ciktiKancalariniAyarla`). The assembly imports this module, so the main thread and every
// export worker, each with its own module instances, get the same hooks.

import { bicakKancasi } from '../cutting/bicakKancasi';
import { eyeMarkKatmani, tabakaListesiniCoz } from '../cutting/eyeMarkKurallari';
import { isBarkoduKancasi } from '../cutting/isBarkoduKancasi';
import { kesimCizgisizBelge } from '../cutting/kaynakKesimTaramasi';
import type { KesimSecimAyari } from '../cutting/kesimSecimi';
import { barkodIsciSayisiniAyarla } from '../fonts-vdp/barkodHazirligi';
import { vdpYaziTipiAlani } from '../fonts-vdp/vdpYaziAlani';
import { ciktiYaziTipleri } from '../fonts-vdp/yaziTipiKancasi';
import { degiskenVeriKancasi, vdpYaziTipiAlaniniAyarla } from './degiskenVeri';
import { karisimiCmykSabitle } from '../preflight/karisimAlani';
import { resimIsciSayisiniAyarla, resimIsleriniCalistir } from '../preflight/resimIsleri';
import { simdikiHazirlayici } from './hazirlayici';
import { ciktiKancalariniAyarla } from './kancalar';

ciktiKancalariniAyarla({
  kesimCizgileri: bicakKancasi,
  eyeMark: { tabakaListesiniCoz, katman: eyeMarkKatmani },
  kesimCizgisizBelge: async (bytes, c) =>
    kesimCizgisizBelge(bytes, await simdikiHazirlayici().hazirlanmisBelge(bytes), c.kesim as KesimSecimAyari | undefined),
  barkodIsciSayisiniAyarla,
  resimIsciSayisiniAyarla,
  resimIsleriniCalistir,
  degiskenVeri: degiskenVeriKancasi,
  yaziTipleri: ciktiYaziTipleri,
  karisimiCmykSabitle: (belge) => {
    karisimiCmykSabitle(belge);
  },
  isBarkodu: isBarkoduKancasi,
});

vdpYaziTipiAlaniniAyarla(vdpYaziTipiAlani);

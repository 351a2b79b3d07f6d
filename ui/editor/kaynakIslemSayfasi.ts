// The page's own services for the editor's source operations: the store, the host's skeleton
// commands, the job's save functions and the intake. Nothing here runs at load.

import { kaynakKaydi } from '../shell/hizmetler';
import { dosyalariTekPdfeCevir, resimOlcusunuUygula } from '../sources/cokluEkleme';
import { eklenenPdfiYukle } from '../sources/kaynakBilgisi';
import type { KaynakDeposu } from '../sources/depoTurleri';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from '../sources/katmanlar';
import { dosyayiDepoyaYaz, iskeletBilgisi, iskeletEsigi, kaynakDeposu, kaynakIskeleti } from '../sources/sayfaDeposu';
import { kayitIslevleriOlustur } from './ciktiKaydi';
import { sayfaKayitHizmetleri } from './disaAktarimHizmetleri';
import type { KaynakIslemHizmetleri } from './kaynakIslemleri';

export function kaynakIslemHizmetleri(is: { id: string; ad: string }, kaynak: Uint8Array): KaynakIslemHizmetleri {
  const kayit = kayitIslevleriOlustur(sayfaKayitHizmetleri, is, kaynak);
  return {
    kaynakDeposu,
    // The store handed back is the one `kaynakDeposu` gave.
    dosyayiDepoyaYaz: (depo, kimlik, dosya) => dosyayiDepoyaYaz(depo as KaynakDeposu, kimlik, dosya),
    kaynakIskeleti,
    iskeletEsigi,
    iskeletBilgisi,
    iskeletiDepoyaKaydet: (id, ad, pdf, kaynaklar) => kaynakKaydi().iskeletiDepoyaKaydet(id, ad, pdf, kaynaklar),
    ciktiyiKaynakYap: (bytes) => kayit.ciktiyiKaynakYap(bytes),
    eklenenPdfiYukle,
    gizliKatmanlariIsaretle: (b) => gizliKatmanlariIsaretle(b),
    katmanOzellikleriniKur,
    dosyalariTekPdfeCevir: (dosyalar, mevcut) => dosyalariTekPdfeCevir(dosyalar, mevcut),
    resimOlcusunuUygula,
    yeniKimlik: () => crypto.randomUUID().toLowerCase(),
  };
}

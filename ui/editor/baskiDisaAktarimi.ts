// The print export run: the job's layout becomes one print PDF, a proof or a series of split parts,
// assembled in export workers when the machine allows it and on the main thread otherwise, saved
// through the host (the save dialog, a new export folder, or a host session for a skeleton source),
// with progress in the export button and on the taskbar, one toast, and a notes or failure dialog.
//
// The editor hands the run what it holds (the job, its effective configuration and faces, the
// choices of the dialog) and its own surfaces (busy state, phase text, progress store, notices,
// dialogs); the page's services come in one object so that tests can run the whole flow.

import type { DisaAktarimKurulumu } from '../export/disaAktarimHavuzu';
import type { DisaAktarimSecenekleri } from '../export/kancalar';
import { boyutRaporlariniTopla, boyutRaporuMetni, type BoyutRaporu } from '../preflight/boyutRaporu';
import { ciktiAmaciSecenekleri } from './ciktiAmaci';
import { bolumDosyaAdi, disaAktarimBolumleri, duzenDosyaAdi, isTabanAdi, provaDosyaAdi, tabakaSayisi } from './disaAktarimPlani';
import { BolumIlerlemesi, ilerlemeBildirici, sayiTr, type IlerlemeOrtami } from './disaAktarmaIlerlemesi';
import { hatayiBildir, kaydederken } from './kaydetmeHatasi';
import { stickerDisaAktar } from './stickerDisaAktarimi';
import type { BaskiDisaAktarimDuzenleyicisi, BaskiDisaAktarimGirdisi, BaskiDisaAktarimHizmetleri } from './disaAktarimTurleri';

export type { BaskiDisaAktarimDuzenleyicisi, BaskiDisaAktarimGirdisi, BaskiDisaAktarimHizmetleri } from './disaAktarimTurleri';
import { kesimKayitIletisi } from '../cutting/kesimDosyalari';
import {
  KesimPdfleri,
  hataIletisi,
  kesimAsamasi,
  kesimDosyalariniHazirla,
  kesimGonderimIletisi,
  kesimHazirla,
  kesimMakinesineGonder,
  type KesimAkisHizmetleri,
  type KesimHazirligi,
} from './kesimAkislari';

const MB = 1_048_576;
/** A run whose assembly takes longer than this is reported as slow. */
export const YAVAS_KAYIT_MS = 60_000;
export const BELLEK_UYARI_YUZDESI = 90;
export const GENEL_HATA = 'PDF oluşturulamadı; ayarı düzeltip yeniden dene.';

export function bellekUyarisi(yuzde: number): string {
  return `Bilgisayarın belleği %${sayiTr(yuzde)} dolu: kayıt yavaş sürebilir. Açık başka programları (tarayıcı, ChatGPT…) kapatmak iyi gelir.`;
}

interface Durum {
  kaydedilen: number;
  montajMs: number;
}

/** Runs the print export with the dialog's choices; never throws (failures end in the failure dialog). */
export async function baskiPdfiDisaAktar(g: BaskiDisaAktarimGirdisi, d: BaskiDisaAktarimDuzenleyicisi, h: BaskiDisaAktarimHizmetleri): Promise<void> {
  if (g.sticker && g.c.isTipi === 'sticker') return stickerDisaAktar(g, g.sticker, d, h);
  d.mesgul(true);
  d.asama('PDF hazırlanıyor…');
  const notlar: string[] = [...(g.baslangicNotlari ?? [])];
  const etkinligiBirak = h.etkinlikIsaretle('disa-aktarma');
  const taban = isTabanAdi(g.is.ad);
  const bolumler = disaAktarimBolumleri(g.c, g.yuzler, g.her);
  const vdp = g.c.vdp;
  const ayrinti = {
    sayfa: g.sayfaSayisi,
    mb: Math.round(g.kaynakBoyutu / MB),
    yuz: g.yuzler.length,
    kayit: vdp?.enabled && Array.isArray(vdp.data?.rows) ? vdp.data.rows.length : 0,
    parca: bolumler ? bolumler.groups.length : 1,
  };
  const durum: Durum = { kaydedilen: 0, montajMs: 0 };
  let basarili = false;

  // Read once per run: the memory warning and the worker count use the same figures.
  const bellek = h.sistemBelleginiOku().catch(() => null);
  void bellek.then((b) => {
    if (!b || b.yuzde < BELLEK_UYARI_YUZDESI) return;
    d.bildir(bellekUyarisi(b.yuzde));
    h.hataOlayiEkle({ tur: 'bellek-dar', ayrinti: { ...ayrinti, yuzde: b.yuzde, bosMb: b.bosMb, toplamMb: b.toplamMb } });
  });

  try {
    if (h.gorunur()) await h.birak();
    const amac = await ciktiAmaciSecenekleri(notlar, taban, {
      pdfx4: g.tercihler.pdfx4,
      ciktiProfili: g.c.ciktiProfili,
      renkProfiliniAl: h.renkProfiliniAl,
      yerlesikRenkProfili: h.yerlesikRenkProfili,
      rgb: g.rgb,
    });
    const yaziAdaylari =
      g.tercihler.yaziTipiGom && h.yaziTipiAdaylariniTopla ? await h.yaziTipiAdaylariniTopla(g.c.order, notlar).catch(() => undefined) : undefined;
    const kesim = h.kesim ? await kesimHazirla(g.kaynak, g.c, h.kesim, notlar, (m) => d.asama(m)) : undefined;
    if (kesim?.baskiIcerigi) d.asama('PDF hazırlanıyor…');
    const secenek: DisaAktarimSecenekleri = {
      ...amac,
      ...(kesim?.baskiIcerigi ? { icerik: kesim.baskiIcerigi } : {}),
      kucult: g.tercihler.boyutKucult,
      saydamUyum: g.tercihler.saydamUyum,
      karisimCmyk: g.tercihler.karisimCmyk && g.karisimSorunu === true,
      yaziTipiGom: g.tercihler.yaziTipiGom,
      ...(yaziAdaylari?.length ? { yaziTipiAdaylari: yaziAdaylari } : {}),
      an: h.saat(),
    };
    await beyazOverprintDuzeltmesi(g, d, h, secenek, notlar);
    const isciSayisi = async (parca: number): Promise<number> => {
      if (!h.isciyleDisaAktarilabilir(g.c)) return 0;
      const b = await bellek;
      return h.disaAktarimIsciSayisi({
        parca,
        cekirdek: h.cekirdek() || 4,
        kaynakMB: g.kaynak.length / MB,
        bosBellekMB: b?.bosMb,
        toplamBellekMB: b?.toplamMb ?? (h.cihazBellegiGb() ?? 4) * 1024,
      });
    };
    const { rapor: _r, ...isciSecenegi } = secenek;
    const kurulum: DisaAktarimKurulumu = {
      bytes: g.kaynak,
      c: g.c,
      ...(g.kitaplik ? { kitaplik: g.kitaplik.paketle() } : {}),
      secenek: isciSecenegi,
      sayfaAdresi: h.sayfaAdresi(),
      ...(g.tercihler.birim ? { birim: g.tercihler.birim } : {}),
    };
    const ortak: Ortak = { g, d, h, notlar, secenek, kurulum, isciSayisi, taban, durum, gonderilen: [] };
    if (kesim && h.kesim) {
      const kesimIcerigi = kesim.kesimIcerigi;
      ortak.kesim = {
        hazirlik: kesim,
        h: h.kesim,
        pdfler: new KesimPdfleri((yuzler) =>
          kesimIcerigi
            ? h.tabakaPdfiOlustur(g.kaynak, g.c, yuzler, null, g.kitaplik, [], () => undefined, { icerik: kesimIcerigi, kesimDosyasi: true, an: secenek.an })
            : Promise.reject(new Error('Kesim çizgisi bulunamadı.')),
        ),
      };
    }
    if (g.prova <= 0 && bolumler) await bolumluDisaAktar(ortak, bolumler);
    else await tekDosyaDisaAktar(ortak);
    basarili = true;
  } catch (hata) {
    const ileti = hatayiBildir(d, hata, GENEL_HATA);
    h.hataOlayiEkle({ tur: 'kayit-hatasi', ileti, ayrinti });
  } finally {
    etkinligiBirak();
    if (basarili && durum.montajMs > YAVAS_KAYIT_MS) h.hataOlayiEkle({ tur: 'yavas-kayit', sure: Math.round(durum.montajMs), ayrinti });
    d.mesgul(false);
    d.asama(null);
    d.ilerleme.koy(null);
    h.gorevCubuguIlerlemesi(null);
  }
  if (basarili && durum.kaydedilen > 0) {
    const gomme = h.gommeIletisiMi;
    const gosterilecek = [...new Set(notlar)].filter((n) => !gomme?.(n));
    if (gosterilecek.length > 0) d.notlariGoster(gosterilecek);
  }
}

/**
 * The white-overprint fix of the configuration, on the replacement content when there is one, else
 * on the source; its result becomes the replacement content. The customer's file stays as it is;
 * a failure leaves a note and the export goes on with the content unfixed.
 */
async function beyazOverprintDuzeltmesi(
  g: BaskiDisaAktarimGirdisi,
  d: BaskiDisaAktarimDuzenleyicisi,
  h: BaskiDisaAktarimHizmetleri,
  secenek: DisaAktarimSecenekleri,
  notlar: string[],
): Promise<void> {
  if (!g.c.beyazOverprintKapat || !h.beyazOverprintiKapat) return;
  d.asama('Beyaz üst üste baskı kapatılıyor…');
  const girdi = secenek.icerik ?? g.kaynak;
  try {
    const r = await h.beyazOverprintiKapat(girdi);
    if (r.bytes === girdi) return;
    // Fixed from the source, the content still carries the cut lines: the cut-line step reads it.
    if (!secenek.icerik) secenek.icerikKesimli = true;
    secenek.icerik = r.bytes;
  } catch (hata) {
    const ileti = hata instanceof Error && hata.message ? hata.message : String(hata);
    notlar.push(`Beyaz üst üste baskı kapatılamadı (${ileti}); PDF kaynaktaki gibi kaydedildi.`);
  }
}

interface Ortak {
  g: BaskiDisaAktarimGirdisi;
  d: BaskiDisaAktarimDuzenleyicisi;
  h: BaskiDisaAktarimHizmetleri;
  notlar: string[];
  secenek: DisaAktarimSecenekleri;
  kurulum: DisaAktarimKurulumu;
  isciSayisi(parca: number): Promise<number>;
  taban: string;
  durum: Durum;
  kesim?: { hazirlik: KesimHazirligi; h: KesimAkisHizmetleri; pdfler: KesimPdfleri };
  /** Names the cutting machine's folder took during the run. */
  gonderilen: string[];
}

/** The cut files of these faces in a format, or nothing when the job has no cut lines. */
function kesimYapicisi(o: Ortak, yuzler: readonly number[] | null) {
  const k = o.kesim;
  if (!k || !k.hazirlik.kesimIcerigi) return undefined;
  return async (bicim: 'pdf' | 'dxf' | 'plt') => {
    const dosyalar = await kesimDosyalariniHazirla({ c: o.g.c, yuzler: o.g.yuzler, hazirlik: k.hazirlik, pdfler: k.pdfler, h: k.h, notlar: o.notlar }, yuzler, bicim);
    return Promise.all(dosyalar.map(async (f) => (f.uzanti === 'pdf' ? { ...f, bytes: await o.h.kayit.kesimPdfiniDoldur(f.bytes) } : f)));
  };
}

/**
 * After a print file was saved: its separate cut files (beside it, or into the export folder
 * under `bolumAdi`) and the sending to the job's machine; the number of cut files saved and the
 * cut-file sentence of the toast.
 */
async function kesimSonrasi(o: Ortak, yuzler: readonly number[] | null, gonderimAdi: string, bolumAdi?: string): Promise<{ sayi: number; metin: string }> {
  const k = o.kesim;
  if (!k) return { sayi: 0, metin: '' };
  let sayi = 0;
  let metin = '';
  const yapici = kesimYapicisi(o, yuzler);
  if (k.hazirlik.ayriDosya && yapici) {
    o.d.asama(kesimAsamasi(k.hazirlik.bicim));
    try {
      const kaydedilen: { ad: string; tabakalar: readonly number[] }[] = [];
      for (const f of await kesimDosyalariniHazirla({ c: o.g.c, yuzler: o.g.yuzler, hazirlik: k.hazirlik, pdfler: k.pdfler, h: k.h, notlar: o.notlar }, yuzler)) {
        const ad = bolumAdi ? bolumAdi.replace(/\.pdf$/i, '') + `_${f.ek}.${f.uzanti}` : undefined;
        const s = ad !== undefined ? await o.h.kayit.klasoreKaydet(f.bytes, ad) : await o.h.kayit.yaninaKaydet(f.bytes, f.ek, f.uzanti);
        if (s.saved) kaydedilen.push({ ad: s.ad ?? ad ?? `${f.ek}.${f.uzanti}`, tabakalar: f.tabakalar });
      }
      sayi = kaydedilen.length;
      metin = kesimKayitIletisi(k.hazirlik.bicim, kaydedilen);
    } catch (hata) {
      o.notlar.push(bolumAdi ? `Kesim dosyası kaydedilemedi (${bolumAdi}): ${hataIletisi(hata)}` : `Kesim dosyası kaydedilemedi: ${hataIletisi(hata)}`);
    }
  }
  o.gonderilen.push(...(await kesimMakinesineGonder(k.hazirlik, gonderimAdi, o.notlar, yapici, k.h, (m) => o.d.asama(m))));
  return { sayi, metin };
}

function ilerlemeOrtami(o: Ortak): IlerlemeOrtami {
  return {
    depo: o.d.ilerleme,
    gorevCubugu: (oran) => o.h.gorevCubuguIlerlemesi(oran),
    saat: () => o.h.saat(),
    gorunur: () => o.h.gorunur(),
    birak: () => o.h.birak(),
  };
}

/** Measures the assembly time only (the dialogs are not part of it). */
async function olc<T>(o: Ortak, is: () => Promise<T>): Promise<T> {
  const bas = o.h.saat();
  try {
    return await is();
  } finally {
    o.durum.montajMs += o.h.saat() - bas;
  }
}

/** The toast's tail: each non-empty sentence after one blank. */
function ekler(...parcalar: (string | undefined)[]): string {
  return parcalar
    .filter((p) => p)
    .map((p) => ' ' + p)
    .join('');
}

function gommeNotlari(o: Ortak): string {
  const gomme = o.h.gommeIletisiMi;
  if (!gomme) return '';
  const liste = [...new Set(o.notlar)].filter((n) => gomme(n));
  if (liste.length === 0) return '';
  return o.h.gommeIletileriniBirlestir ? o.h.gommeIletileriniBirlestir(liste) : liste.join(' ');
}

async function tekDosyaDisaAktar(o: Ortak): Promise<void> {
  const { g, d, h } = o;
  const tabaka = tabakaSayisi(g.yuzler);
  const prova = g.prova > 0 ? Math.min(g.prova, tabaka) : 0;
  const secili = g.yuzler.flatMap((y, i) => (prova === 0 || y.sheet < prova ? [i] : []));
  const ilerle = ilerlemeBildirici(ilerlemeOrtami(o), prova ? 'Prova · ' : '');

  let cikti: { out: Uint8Array; notlar: string[]; rapor?: BoyutRaporu } | undefined;
  const w = await o.isciSayisi(1);
  if (w > 0) {
    try {
      await olc(o, () =>
        h.iscilerleDisaAktar([{ yuzler: secili }], o.kurulum, w, {
          ilerleme: (_no, biten, toplam, asama) => void ilerle(biten, toplam, asama),
          bitti: (_no, out, notlar, rapor) => {
            cikti = { out, notlar, ...(rapor ? { rapor } : {}) };
          },
        }),
      );
    } catch (hata) {
      if (!h.isciHatasiMi(hata)) throw hata;
      cikti = undefined;
    }
  }
  if (!cikti) {
    const parcaNotlari: string[] = [];
    let rapor: BoyutRaporu | undefined;
    const out = await olc(o, () =>
      h.tabakaPdfiOlustur(g.kaynak, g.c, secili, null, g.kitaplik, parcaNotlari, ilerle, { ...o.secenek, rapor: (r) => (rapor = r) }),
    );
    cikti = { out, notlar: parcaNotlari, ...(rapor ? { rapor } : {}) };
  }
  o.notlar.push(...cikti.notlar);

  let boyutMetni = cikti.rapor ? boyutRaporuMetni(cikti.rapor, cikti.out.length) : '';
  d.ilerleme.koy(null);
  h.dikkatIste();
  d.asama('Kaydetme penceresi açık…');
  const out = cikti.out;
  const sonuc = await kaydederken(() => h.kayit.baskiPdfiniKaydet(out, prova ? provaDosyaAdi(o.taban) : duzenDosyaAdi(o.taban)));
  if (typeof sonuc.bayt === 'number' && cikti.rapor) {
    const k = h.kayit.kayitRaporu(cikti.rapor, sonuc, cikti.out.length);
    boyutMetni = boyutRaporuMetni(k.rapor, k.bayt);
  }
  if (!sonuc.saved) return;
  o.durum.kaydedilen = 1;
  if (boyutMetni) d.sonKayit(boyutMetni);
  const kesim = await kesimSonrasi(o, prova ? secili : null, prova ? `${o.taban}_prova` : o.taban);
  const yuz = sayiTr(secili.length);
  const bas = prova ? `Prova hazır: ${yuz} yüz (ilk ${sayiTr(prova)} tabaka).` : `${yuz} yüzlü PDF hazır.`;
  d.bildir(bas + ekler(boyutMetni, kesim.metin, kesimGonderimIletisi(o.kesim?.hazirlik, o.gonderilen), gommeNotlari(o)));
}

async function bolumluDisaAktar(o: Ortak, b: NonNullable<ReturnType<typeof disaAktarimBolumleri>>): Promise<void> {
  const { g, d, h } = o;
  d.asama('Klasör penceresi açık…');
  const klasor = await kaydederken(() => h.pickExportFolder(o.taban));
  if (klasor === null) return;
  const n = b.groups.length;
  const etiketKucuk = b.label.toLocaleLowerCase('tr');
  let rapor: BoyutRaporu | undefined;
  let toplamBayt = 0;
  let kesimSayisi = 0;

  /** Saves part i into the folder; false when the host says it was not saved. */
  const kaydet = async (i: number, out: Uint8Array, parcaNotlari: readonly string[], parcaRaporu?: BoyutRaporu): Promise<boolean> => {
    o.notlar.push(...parcaNotlari);
    const ad = bolumDosyaAdi(o.taban, b.slug, i + 1);
    const sonuc = await kaydederken(() => h.kayit.klasoreKaydet(out, ad));
    if (!sonuc.saved) return false;
    o.durum.kaydedilen++;
    if (o.kesim) {
      kesimSayisi += (await kesimSonrasi(o, b.groups[i], `${o.taban}_${b.slug}-${i + 1}`, ad)).sayi;
      o.kesim.pdfler.bosalt();
    }
    if (parcaRaporu) {
      const k = h.kayit.kayitRaporu(parcaRaporu, sonuc, out.length);
      rapor = rapor ? boyutRaporlariniTopla(rapor, k.rapor) : k.rapor;
      toplamBayt += k.bayt;
    } else {
      toplamBayt += typeof sonuc.bayt === 'number' ? sonuc.bayt : out.length;
    }
    return true;
  };

  let anaIplik = true;
  const w = await o.isciSayisi(n);
  if (w > 0) {
    anaIplik = false;
    d.asama(`${sayiTr(n)} ${etiketKucuk} ${sayiTr(w)} worker'da hazırlanıyor…`);
    const takip = new BolumIlerlemesi(ilerlemeOrtami(o), b.label, n, w);
    try {
      await olc(o, () =>
        h.iscilerleDisaAktar(
          b.groups.map((yuzler) => ({ yuzler })),
          o.kurulum,
          w,
          {
            ilerleme: (no, biten, toplam, asama) => takip.ilerle(no, biten, toplam, asama),
            bitti: async (no, out, parcaNotlari, parcaRaporu) => {
              takip.bitti(no);
              return kaydet(no, out, parcaNotlari, parcaRaporu);
            },
          },
        ),
      );
    } catch (hata) {
      if (!h.isciHatasiMi(hata)) throw hata;
      // The workers could not start or talk: every part again, from the first, on the main thread.
      anaIplik = true;
      o.durum.kaydedilen = 0;
      rapor = undefined;
      toplamBayt = 0;
      kesimSayisi = 0;
      o.gonderilen.length = 0;
    }
  }
  if (anaIplik) {
    const ortam = ilerlemeOrtami(o);
    for (let i = 0; i < n; i++) {
      const metin = `${b.label} ${sayiTr(i + 1)} / ${sayiTr(n)} hazırlanıyor…`;
      d.bildir(metin);
      d.asama(metin);
      const parcaNotlari: string[] = [];
      let parcaRaporu: BoyutRaporu | undefined;
      const out = await olc(o, () =>
        h.tabakaPdfiOlustur(
          g.kaynak,
          g.c,
          b.groups[i],
          null,
          g.kitaplik,
          parcaNotlari,
          ilerlemeBildirici(ortam, `${b.label} ${sayiTr(i + 1)}/${sayiTr(n)} · `, i, n),
          { ...o.secenek, rapor: (r) => (parcaRaporu = r) },
        ),
      );
      if (!(await kaydet(i, out, parcaNotlari, parcaRaporu))) break;
    }
  }
  if (o.durum.kaydedilen === 0) return;
  h.dikkatIste();
  const boyutMetni = rapor ? boyutRaporuMetni(rapor, toplamBayt, o.durum.kaydedilen) : '';
  if (boyutMetni) d.sonKayit(boyutMetni);
  const kesimEki = kesimSayisi === 0 || !o.kesim ? '' : o.kesim.hazirlik.bicim === 'pdf' ? ` (+ ${sayiTr(kesimSayisi)} kesim PDF'i)` : ` (+ ${sayiTr(kesimSayisi)} kesim dosyası, ${o.kesim.hazirlik.bicim.toUpperCase()})`;
  d.bildir(
    `${sayiTr(o.durum.kaydedilen)} ${etiketKucuk} kaydedildi${kesimEki} → ${klasor}.` +
      ekler(boyutMetni, kesimGonderimIletisi(o.kesim?.hazirlik, o.gonderilen), gommeNotlari(o)),
  );
}

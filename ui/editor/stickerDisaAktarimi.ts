// The export of a sticker job: its sheets come from the sticker layout on screen, not from the sheet
// builder. A layout made from other inputs than the job's current ones is never exported: the
// stickers would land on the new marks. The print sheets go through the output assembly with a
// one-up layout that adds the job's marks; the cut files and the cutter follow a saved print file.

import type { DisaAktarimSecenekleri } from '../export/kancalar';
import { isBarkoduIsUstundeMi } from '../cutting/isBarkodu';
import { kesimDosyasiIsaretleri } from '../cutting/kesimDosyasiIsaretleri';
import { kesimBicimiAdlari, kesimKayitIletisi, type KesimBicimi, type KesimCiktisi } from '../cutting/kesimDosyalari';
import { baskidaKesimKipi } from '../cutting/kesimSecimi';
import { stickerBaskiPdfi, stickerKesimDosyalari, stickerTabakaDuzeni } from '../cutting/stickerCiktilari';
import { stickerHazirlikMetni } from '../cutting/stickerHatti';
import type { BicakIzi } from '../cutting/stickerIzi';
import { buildSheetFaces } from '../imposition/tabaka';
import { girisKenari } from '../imposition/girisOku';
import { stickerOtoTasmasi } from '../imposition/otoTasma';
import { boyutRaporuMetni, type BoyutRaporu } from '../preflight/boyutRaporu';
import type { BaskiDisaAktarimDuzenleyicisi, BaskiDisaAktarimGirdisi, BaskiDisaAktarimHizmetleri, StickerDisaAktarimGirdisi } from './disaAktarimTurleri';

export type { StickerDisaAktarimGirdisi } from './disaAktarimTurleri';
import { ciktiAmaciSecenekleri } from './ciktiAmaci';
import { duzenDosyaAdi, isTabanAdi, provaDosyaAdi } from './disaAktarimPlani';
import { hatayiBildir, kaydederken } from './kaydetmeHatasi';
import { sayiTr } from './disaAktarmaIlerlemesi';
import { kesimGonderimIletisi, kesimMakinesineGonder, type KesimHazirligi } from './kesimAkislari';
import { bicakSpotlari } from '../cutting/bicakIzi';
import { makineGirenKenari } from '../imposition/kesimMakineleri';
import type { YasakAlan } from './stickerGirdisi';

export const STICKER_HAZIR_DEGIL = 'Sticker dizimi hazır değil.';
export const BARKODA_GORE_YENILENIYOR = 'Sticker dizimi iş barkoduna göre yenileniyor; birazdan yeniden dene.';
export const YON_OKUNA_GORE_YENILENIYOR = 'Sticker dizimi yön okuna göre yenileniyor; birazdan yeniden dene.';
const GENEL_HATA = 'PDF oluşturulamadı; ayarı düzeltip yeniden dene.';
const TOLERANS = 0.01;

function ayniAlan(a: { x: number; y: number; w: number; h: number }, b: { x: number; y: number; w: number; h: number }): boolean {
  return Math.abs(a.x - b.x) <= TOLERANS && Math.abs(a.y - b.y) <= TOLERANS && Math.abs(a.w - b.w) <= TOLERANS && Math.abs(a.h - b.h) <= TOLERANS;
}

/** The sentence that stops the export before anything is written, or null. */
export function stickerDisaAktarimEngeli(s: StickerDisaAktarimGirdisi): string | null {
  const hazirlik = stickerHazirlikMetni(s.durum, s.ayar, s.imza);
  if (hazirlik) return hazirlik;
  const gs = s.durum.gosterim;
  if (!gs) return STICKER_HAZIR_DEGIL;
  const duzendeki = gs.girdi.tabaka.yasakAlanlar ?? [];
  const varMi = (a: YasakAlan) => duzendeki.some((r) => ayniAlan(r, a));
  const barkod = s.yasakAlanlar.find((a) => a.ad === 'İş barkodu');
  if (barkod && !varMi(barkod)) return BARKODA_GORE_YENILENIYOR;
  const ok = s.yasakAlanlar.find((a) => a.yonOku);
  if (ok && !varMi(ok)) return YON_OKUNA_GORE_YENILENIYOR;
  return null;
}

function ekler(...parcalar: (string | undefined)[]): string {
  return parcalar
    .filter((p) => p)
    .map((p) => ' ' + p)
    .join('');
}

/** The sticker export with proof sheet count `g.prova` (0: all sheets); never throws. */
export async function stickerDisaAktar(
  g: BaskiDisaAktarimGirdisi,
  s: StickerDisaAktarimGirdisi,
  d: BaskiDisaAktarimDuzenleyicisi,
  h: BaskiDisaAktarimHizmetleri,
): Promise<void> {
  const engel = stickerDisaAktarimEngeli(s);
  if (engel) {
    d.hatayiGoster(engel);
    return;
  }
  const gs = s.durum.gosterim!;
  const sonuc = gs.sonuc;
  const notlar: string[] = [...(g.baslangicNotlari ?? [])];
  const etkinligiBirak = h.etkinlikIsaretle('disa-aktarma');
  d.mesgul(true);
  d.asama('Sticker tabakaları hazırlanıyor…');
  const taban = isTabanAdi(g.is.ad);
  let basarili = false;
  let kaydedildi = false;
  try {
    if (h.gorunur()) await h.birak();
    const toplam = sonuc.tabakalar.length;
    const sayi = g.prova > 0 ? Math.min(g.prova, toplam) : toplam;
    const tabakalar = Array.from({ length: sayi }, (_, i) => i);
    const secili = new Set(tabakalar);
    const adet = sonuc.yerlesimler.filter((y) => secili.has(y.tabaka)).length;
    const izler: Record<number, BicakIzi> = {};
    for (const [p, r] of Object.entries(gs.resimler)) izler[Number(p)] = r.iz;
    const tabaka = { w: g.c.sw, h: g.c.sh };
    const bicak = s.ayar.kesimBicagi;
    const kesim = (g.c.kesim ?? {}) as { ayriDosya?: unknown; bicim?: unknown };

    const baski = await stickerBaskiPdfi(g.kaynak, izler, sonuc, tabaka, {
      resim: true,
      cizgi: baskidaKesimKipi(kesim) === 'kalsin',
      tabakalar,
      bicak,
      ...(stickerOtoTasmasi(g.c.otoTasma, s.ayar.beyazKenar) ? { otoTasma: stickerOtoTasmasi(g.c.otoTasma, s.ayar.beyazKenar) } : {}),
    });
    const duzen = { ...stickerTabakaDuzeni(g.c, sayi), ...(g.c.isBarkodu ? { isBarkodu: g.c.isBarkodu } : {}) };
    const amac = await ciktiAmaciSecenekleri(notlar, taban, {
      pdfx4: g.tercihler.pdfx4,
      ciktiProfili: g.c.ciktiProfili,
      renkProfiliniAl: h.renkProfiliniAl,
      yerlesikRenkProfili: h.yerlesikRenkProfili,
      rgb: g.rgb,
    });
    let rapor: BoyutRaporu | undefined;
    const secenek: DisaAktarimSecenekleri = {
      ...amac,
      kucult: g.tercihler.boyutKucult,
      saydamUyum: g.tercihler.saydamUyum,
      karisimCmyk: g.tercihler.karisimCmyk && g.karisimSorunu === true,
      yaziTipiGom: g.tercihler.yaziTipiGom,
      rapor: (r) => (rapor = r),
    };
    d.asama('PDF hazırlanıyor…');
    const parcaNotlari: string[] = [];
    const out = await h.tabakaPdfiOlustur(baski, duzen, null, null, g.kitaplik, parcaNotlari, () => undefined, secenek);
    notlar.push(...parcaNotlari);

    let boyutMetni = rapor ? boyutRaporuMetni(rapor, out.length) : '';
    h.dikkatIste();
    d.asama('Kaydetme penceresi açık…');
    const kayit = await kaydederken(() => h.kayit.baskiPdfiniKaydet(out, g.prova > 0 ? provaDosyaAdi(taban) : duzenDosyaAdi(taban)));
    if (typeof kayit.bayt === 'number' && rapor) {
      const k = h.kayit.kayitRaporu(rapor, kayit, out.length);
      boyutMetni = boyutRaporuMetni(k.rapor, k.bayt);
    }
    if (!kayit.saved) {
      basarili = true;
      return;
    }
    kaydedildi = true;
    if (boyutMetni) d.sonKayit(boyutMetni);

    const duzenYuzleri = buildSheetFaces(duzen);
    const isaretler = (t: number) => {
      const yuz = duzenYuzleri.find((y) => y.sheet === t && !y.back);
      return yuz ? kesimDosyasiIsaretleri(duzen, yuz) : [];
    };
    const kesimDosyalari = async (bicim: KesimBicimi): Promise<KesimCiktisi[]> => {
      if (bicim === 'pdf') {
        const cizgiler = await stickerBaskiPdfi(null, izler, sonuc, tabaka, { resim: false, cizgi: true, tabakalar, bicak });
        const pdf = await h.tabakaPdfiOlustur(cizgiler, duzen, null, null, g.kitaplik, [], () => undefined, { kesimDosyasi: true });
        return [{ ek: 'kesim', uzanti: 'pdf', bytes: pdf, tabakalar: tabakalar.map((t) => t + 1) }];
      }
      return stickerKesimDosyalari(izler, sonuc, tabaka, tabakalar, bicim, isaretler, bicak, girisKenari(g.c.girisYonu));
    };

    let kesimMetni = '';
    if (kesim.ayriDosya === true) {
      const bicim: KesimBicimi = kesim.bicim === 'dxf' || kesim.bicim === 'plt' ? kesim.bicim : 'pdf';
      d.asama(`Kesim dosyası (${kesimBicimiAdlari[bicim]}) hazırlanıyor…`);
      try {
        const kaydedilen: { ad: string; tabakalar: readonly number[] }[] = [];
        for (const f of await kesimDosyalari(bicim)) {
          const r = await h.kayit.yaninaKaydet(f.bytes, f.ek, f.uzanti);
          if (r.saved) kaydedilen.push({ ad: r.ad ?? `${taban}_${g.prova > 0 ? 'prova' : 'duzen'}_${f.ek}.${f.uzanti}`, tabakalar: f.tabakalar });
        }
        kesimMetni = kesimKayitIletisi(bicim, kaydedilen);
      } catch (hata) {
        notlar.push(`Kesim dosyası kaydedilemedi: ${hata instanceof Error ? hata.message : String(hata)}`);
      }
    }
    const gonderimAdi = g.prova > 0 ? `${taban}_prova` : taban;
    let makineMetni = '';
    if (s.makineyeGonder) makineMetni = await s.makineyeGonder(gonderimAdi, notlar, kesimDosyalari);
    else if (h.kesim) {
      // The cutting room's own send: the machine in the job, its profile on this computer, its format.
      const makineId = typeof (kesim as { makine?: unknown }).makine === 'string' ? ((kesim as { makine?: string }).makine as string) : undefined;
      const hazirlik: KesimHazirligi = {
        secim: { spot: bicakSpotlari(bicak), katman: [] },
        ayriDosya: kesim.ayriDosya === true,
        bicim: kesim.bicim === 'dxf' || kesim.bicim === 'plt' ? kesim.bicim : 'pdf',
        ...(makineId ? { makineId, makine: h.kesim.makineler().find((m) => m.id === makineId) ?? null } : {}),
      };
      const makine = hazirlik.makine;
      const uret = (bicim: KesimBicimi) =>
        bicim === 'pdf' || !makine
          ? kesimDosyalari(bicim)
          : Promise.resolve(stickerKesimDosyalari(izler, sonuc, tabaka, tabakalar, bicim, isaretler, bicak, makineGirenKenari(makine)));
      const adlar = await kesimMakinesineGonder(hazirlik, gonderimAdi, notlar, uret, h.kesim, (m) => d.asama(m));
      makineMetni = kesimGonderimIletisi(hazirlik, adlar);
    }

    const gomme = h.gommeIletisiMi;
    const gommeListesi = gomme ? [...new Set(notlar)].filter((n) => gomme(n)) : [];
    const gommeMetni = gommeListesi.length ? (h.gommeIletileriniBirlestir ? h.gommeIletileriniBirlestir(gommeListesi) : gommeListesi.join(' ')) : '';
    d.bildir(`${sayiTr(adet)} sticker, ${sayiTr(sayi)} tabaka PDF hazır.` + ekler(boyutMetni, kesimMetni, makineMetni, gommeMetni));
    basarili = true;
  } catch (hata) {
    const ileti = hatayiBildir(d, hata, GENEL_HATA);
    h.hataOlayiEkle({ tur: 'kayit-hatasi', ileti });
  } finally {
    etkinligiBirak();
    d.mesgul(false);
    d.asama(null);
    d.ilerleme.koy(null);
    h.gorevCubuguIlerlemesi(null);
  }
  if (basarili && kaydedildi) {
    const gomme = h.gommeIletisiMi;
    const gosterilecek = [...new Set(notlar)].filter(
      (n) => !gomme?.(n) && !n.startsWith('Künye işin üzerine geliyor') && !isBarkoduIsUstundeMi(n),
    );
    if (gosterilecek.length > 0) d.notlariGoster(gosterilecek);
  }
}

// The cutting sections of the inspector: the cut-line panel of label jobs ("Kesim çizgisi (bıçak
// izi)") and the machine-mark panel in the marks tab, wired to the job's configuration, the
// cutting-machine profiles of the settings and the hot-folder map of the host. The export dialog
// shows the same cut-line panel in its compact form.

import { useEffect, useState } from 'react';

import { bicakSpotlari, ortakKenarlariBirlestir, tamKesimAralikUyarisi } from '../cutting/bicakIzi';
import { KesimPaneli, type KesimAyarlari } from '../cutting/KesimPaneli';
import type { KesimAdayi } from '../cutting/kesimSecimi';
import { MakineIsaretiPaneli } from '../cutting/MakineIsaretiPaneli';
import type { MakineIsareti } from '../cutting/makineIsareti';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { girisYonuMakineKenari, yonOkuDurumu } from '../imposition/girisOku';
import { formatWithUnit } from '../imposition/birimler';
import { trimBoxes } from '../imposition/kesimIsaretleri';
import { makineGirenKenari, type KesimMakinesi } from '../imposition/kesimMakineleri';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { KESIM_KLASORU_OLAYI, kesimKlasorleriniGetir } from '../shell/kopru/kesimGonderimi';
import { AyarBolumu } from './AyarDenetimleri';
import type { DenetciBaglami } from './denetciBaglami';
import { stickerIsiMi } from './denetciKurallari';
import { komsuHizmetler } from './komsuHizmetler';
import { useTercihler } from './useTercihler';

export const ORTAK_KESIM_NOTU = 'Aralıksız kenarlar bıçakla tek çizgi olarak kesilir (ortak kesim çizgisi).';
export const ORTAK_KESIM_UYARISI =
  'Etiketler bitişik: yuvarlak köşeli ya da oval bıçak izi paylaşılan kenarda iki kez kesilir. Etiketler arasına aralık ver ya da köşe yuvarlaklığını 0 yap.';

/**
 * The cut-line candidates of the source (null while they load; read only when `adaylarGerekli`:
 * a sticker job's come from its blade) and the hot-folder map, which every job with a cutter needs.
 */
export function useKesimKaynaklari(bytes: Uint8Array, adaylarGerekli = true): { adaylar: KesimAdayi[] | null; klasorler: Record<string, string> } {
  const [adaylar, setAdaylar] = useState<{ bytes: Uint8Array; l: KesimAdayi[] } | null>(null);
  const [klasorler, setKlasorler] = useState<Record<string, string>>({});
  useEffect(() => {
    if (!adaylarGerekli) return;
    let gecerli = true;
    void komsuHizmetler()
      .kesimAdaylari(bytes)
      .catch(() => [])
      .then((l) => gecerli && setAdaylar({ bytes, l: l as KesimAdayi[] }));
    return () => {
      gecerli = false;
    };
  }, [bytes, adaylarGerekli]);
  useEffect(() => {
    let gecerli = true;
    const oku = () => void kesimKlasorleriniGetir().then((k) => gecerli && setKlasorler(k));
    oku();
    window.addEventListener(KESIM_KLASORU_OLAYI, oku);
    return () => {
      gecerli = false;
      window.removeEventListener(KESIM_KLASORU_OLAYI, oku);
    };
  }, []);
  return { adaylar: adaylar?.bytes === bytes ? adaylar.l : null, klasorler };
}

function kesimOf(c: DuzenAyarlari): KesimAyarlari | undefined {
  const k = c.kesim as unknown;
  return k && typeof k === 'object' ? (k as KesimAyarlari) : undefined;
}

/** The candidates a sticker job offers: one spot row per knife colour, on every sticker sheet. */
export function stickerKesimAdaylari(c: DuzenAyarlari, tabaka: number): KesimAdayi[] {
  const bicak = (c.sticker as { kesimBicagi?: unknown } | undefined)?.kesimBicagi;
  const sayfalar = Array.from({ length: Math.max(1, tabaka) }, (_, i) => i + 1);
  return bicakSpotlari(bicak).map((ad) => ({ ad, tur: 'spot' as const, sayfalar, taninan: ad === 'KissCut' ? 'yarim' : 'kesim' }));
}

/** The notes of an automatic die line on the first face: the through-cut gap and the shared edges. */
export function bicakNotlari(c: DuzenAyarlari, yuzler: readonly TabakaYuzu[] | null): { tamPayUyarisi: string | null; ortakNotu: { metin: string; uyari: boolean } | null } {
  const o = kesimOf(c)?.otomatik;
  const bos = { tamPayUyarisi: null, ortakNotu: null };
  if (c.mode !== 'multi' || !o || !yuzler || yuzler.length === 0) return bos;
  const kutular = trimBoxes(yuzler[0], c);
  const tamPayUyarisi = tamKesimAralikUyarisi(o, kutular);
  if (ortakKenarlariBirlestir(kutular) === null) return { tamPayUyarisi, ortakNotu: null };
  const kare = o.sekil !== 'oval' && !(typeof o.kose === 'number' && o.kose >= 0.001);
  return { tamPayUyarisi, ortakNotu: kare ? { metin: ORTAK_KESIM_NOTU, uyari: false } : { metin: ORTAK_KESIM_UYARISI, uyari: true } };
}

/** The change of the cut settings; a newly chosen machine also sets the feed edge from it. */
export function kesimYamasi(c: DuzenAyarlari, yeni: KesimAyarlari | undefined, makineler: readonly KesimMakinesi[]): Partial<DuzenAyarlari> {
  const yama: Partial<DuzenAyarlari> = { kesim: yeni as DuzenAyarlari['kesim'] };
  const onceki = kesimOf(c)?.makine;
  const m = yeni?.makine && yeni.makine !== onceki ? makineler.find((p) => p.id === yeni.makine) : undefined;
  if (m) yama.girisYonu = girisYonuMakineKenari(c.girisYonu, makineGirenKenari(m));
  return yama;
}

/** The cut-line panel as the inspector and the export dialog show it. */
export function KesimPaneliBagli({
  c,
  yuzler,
  bytes,
  dosyaAdi,
  degistir,
  pencere,
  tabakaSayisi = 1,
}: {
  c: DuzenAyarlari;
  yuzler: readonly TabakaYuzu[] | null;
  bytes: Uint8Array;
  dosyaAdi: string;
  degistir: (yama: Partial<DuzenAyarlari>) => void;
  pencere?: boolean;
  tabakaSayisi?: number;
}) {
  const sticker = stickerIsiMi(c);
  const { adaylar, klasorler } = useKesimKaynaklari(bytes, !sticker);
  const { t } = useTercihler();
  const makineler = t.kesimMakineleri ?? [];
  const notlar = bicakNotlari(c, yuzler);
  return (
    <KesimPaneli
      adaylar={sticker ? stickerKesimAdaylari(c, tabakaSayisi) : adaylar}
      ayar={kesimOf(c)}
      onChange={(yeni) => degistir(kesimYamasi(c, yeni, makineler))}
      {...(pencere ? { pencere } : {})}
      dosyaAdi={dosyaAdi}
      makineler={makineler}
      klasorler={klasorler}
      otomatikOlabilir={c.etiketIsi === true && c.mode !== 'none' && !sticker}
      tamPayUyarisi={notlar.tamPayUyarisi}
      ortakNotu={notlar.ortakNotu}
    />
  );
}

/** "{job name without .pdf}_duzen": the base of the cut file's name beside the print file. */
export function duzenTabani(ad: string): string {
  return ad.replace(/\.pdf$/i, '') + '_duzen';
}

/** The inspector's "Kesim çizgisi (bıçak izi)" section of label jobs. */
export function KesimBolumu({ b }: { b: DenetciBaglami }) {
  const { c } = b;
  const tabakalar = Math.max(1, new Set((b.yuzler ?? []).map((y) => y.sheet)).size);
  return (
    <AyarBolumu title="Kesim çizgisi (bıçak izi)" open={c.kesim !== undefined}>
      <KesimPaneliBagli c={c} yuzler={b.yuzHatasi ? null : b.yuzler} bytes={b.y.is.source.bytes} dosyaAdi={duzenTabani(b.y.is.name)} degistir={b.degistir} tabakaSayisi={tabakalar} />
    </AyarBolumu>
  );
}

/** The machine-mark panel of label and sticker jobs, at the top of the eye-mark section. */
export function MakineIsaretiBolumu({ b, hazir }: { b: DenetciBaglami; hazir?: string }) {
  const { c, degistir } = b;
  const { t } = useTercihler();
  const id = kesimOf(c)?.makine;
  const profil = id ? (t.kesimMakineleri ?? []).find((m) => m.id === id) : undefined;
  const yer = b.y.yonOku;
  return (
    <MakineIsaretiPaneli
      ayar={b.y.taban.makineIsareti}
      onAyar={(ayar: MakineIsareti | undefined, girisYonu) => degistir({ makineIsareti: ayar, ...(girisYonu ? { girisYonu } : {}) })}
      tabaka={{ w: c.sw, h: c.sh }}
      {...(profil ? { onerilenTur: profil.tur, makineKenari: makineGirenKenari(profil) } : {})}
      {...(hazir ? { hazir } : {})}
      yon={c.girisYonu}
      onYon={(girisYonu) => degistir({ girisYonu })}
      {...(yer ? { yonDurumu: yonOkuDurumu(yer, (mm) => formatWithUnit(mm, b.birim)) } : {})}
    />
  );
}

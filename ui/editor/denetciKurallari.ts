// The rules behind the inspector's controls: which patch each control hands the change function,
// which texts the sections show, and which sections a job gets. Pure functions, so that every
// control's effect can be checked without a screen.

import { formatInUnit, UNIT_FACTORS, UNIT_LABELS, type Birim } from '../imposition/birimler';
import { BROSUR_KATLAMALARI, katlamaPanelleri, type BrosurKatlamasi } from '../imposition/brosurKatlama';
import { backFlipInPlace, type DuzenAyarlari, type MontajTuru, type OlceklendirmeKipi, type SaskinTuru } from '../imposition/duzenAyarlari';
import { kunyeKoseKonumu, kunyeKutusu, kunyeMetni } from '../imposition/kunye';
import { kunyeAyariniDuzelt, type Kunye, type SirtAyarlari } from '../imposition/isaretAyarlari';
import { pageGeometryAt, type KopyaEbadiAyari, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import { sheetCapacity, type YonOnerisi } from '../imposition/sigdirma';
import { spinePosition, varsayilanSirtAyari } from '../imposition/sirtIsaretleri';
import type { KutuOlculeri } from '../sources/kaynakBilgisi';
import type { SayfaOlcegi } from './sayfaOlcegi';
import { etiketIsiMi } from './duzenCekirdegi';
import { yazilanSayiyiKoruOnerisi, yonOnerisiMetinleri, type YazilanSayi } from './yardimcilar';

type Yama = Partial<DuzenAyarlari>;

const yuvarla = (v: number, hane: number) => {
  const k = 10 ** hane;
  return Math.round(v * k) / k;
};

/** A length in the display unit with at most `hane` decimals and a decimal comma. */
export function uzunluk(mm: number, birim: Birim, hane = 3): string {
  return String(yuvarla(mm / UNIT_FACTORS[birim], hane)).replace('.', ',');
}

// ---------------------------------------------------------------------------------------------
// Which sections a job gets

export type Kategori = 'layout' | 'marks' | 'data';

export function stickerIsiMi(c: Pick<DuzenAyarlari, 'isTipi'>): boolean {
  return c.isTipi === 'sticker';
}

export interface Sekme {
  kategori: Kategori;
  ad: string;
}

/** The tabs of the panel; none in mode "none" outside sticker jobs (everything stands in one column). */
export function sekmeler(c: DuzenAyarlari): Sekme[] {
  if (stickerIsiMi(c)) return [{ kategori: 'layout', ad: 'Etiket' }, { kategori: 'marks', ad: 'İşaretler' }];
  if (c.mode === 'none') return [];
  return [
    { kategori: 'layout', ad: etiketIsiMi(c) ? 'Etiket' : 'Düzen' },
    { kategori: 'marks', ad: 'İşaretler' },
    { kategori: 'data', ad: 'Veri' },
  ];
}

/**
 * The sections shown per category, by title, in order. Sections of other subsystems whose panel is
 * not in the program yet are left out; the list is what the panel mounts.
 */
export function gorunenBolumler(c: DuzenAyarlari): Record<Kategori, string[]> {
  const etiket = etiketIsiMi(c);
  const kesim = etiket ? ['Kesim çizgisi (bıçak izi)'] : [];
  if (stickerIsiMi(c)) return { layout: ['Dosyalar', 'Dizim', 'Kesim çizgisi (bıçak izi)'], marks: ['Künye (iş bilgileri)', 'Etiket kesimi (eye mark)'], data: [] };
  if (c.mode === 'none') {
    const tek = [
      ...(etiket ? ['Dosyalar', 'Dizim'] : ['Sayfa düzeni']),
      'Sayfa içeriği',
      ...(c.sourceSize ? ['Seçili sayfanın ebadı'] : []),
      'Sayfa ölçüsünü eşitle',
      'Künye (iş bilgileri)',
      ...kesim,
    ];
    return { layout: tek, marks: [], data: [] };
  }
  return {
    layout: [...(etiket ? ['Dosyalar', 'Dizim'] : []), etiket ? 'Izgara' : 'Sayfa düzeni', 'Tabaka', 'Kesim ve ölçek', 'Gelişmiş ayarlar', ...kesim],
    marks: [
      'Taşma ve işaretler',
      'Künye (iş bilgileri)',
      ...(c.mode === 'single' || c.mode === 'multi' ? ['Broşür katlama'] : []),
      'Kapak / sırt işaretleri',
      'CMYK ölçüm şeridi',
      'Etiket kesimi (eye mark)',
    ],
    data: [],
  };
}

// ---------------------------------------------------------------------------------------------
// Layout section

/** A new pattern; "mixed" prints one side only, so duplex goes off in the same step. */
export function desenYamasi(pattern: MontajTuru): Yama {
  return pattern === 'mixed' ? { pattern, duplex: false } : { pattern };
}

/** The stagger choice: a full grid is refitted to the staggered capacity, a reduced one is kept. */
export function saskinYamasi(c: DuzenAyarlari, secim: 'duz' | SaskinTuru): Yama {
  const saskin = secim === 'duz' ? undefined : secim;
  const simdiki = sheetCapacity(c, c.rotation);
  const yeni = sheetCapacity({ ...c, saskin }, c.rotation);
  if (c.cols === simdiki.cols && c.rows === simdiki.rows && yeni.cells > 0) return { saskin, cols: yeni.cols, rows: yeni.rows };
  return { saskin };
}

/** "İşi çevir": the whole configuration turned by 90°, every per-cell rotation with it. */
export function isiCevirYamasi(taban: DuzenAyarlari): DuzenAyarlari {
  const rotations: Record<string, number> = {};
  for (const [k, v] of Object.entries(taban.rotations ?? {})) rotations[k] = (((Math.round(v) + 90) % 360) + 360) % 360;
  return { ...taban, rotation: (((Math.round(taban.rotation) + 90) % 360) + 360) % 360, rotations };
}

export interface HizliDugme {
  tur: 'keep' | 'turn' | 'koru' | 'sigmiyor';
  sinif: string;
  ust?: string;
  alt?: string;
  metin: string;
  ipucu: string;
  yama?: Yama;
}

/** The quick layout buttons of a several-up job of one page size. */
export function hizliDugmeler(c: DuzenAyarlari, o: YonOnerisi | null, yazilan: YazilanSayi | null): { ikili: boolean; dugmeler: HizliDugme[] } {
  const m = o ? yonOnerisiMetinleri(o) : {};
  const d: HizliDugme[] = [];
  if (o?.keep && m.keep) {
    d.push({
      tur: 'keep',
      sinif: 'optimize' + (o.fits ? '' : ' optimize-warn'),
      ust: m.keep.ust,
      alt: m.keep.alt,
      metin: m.keep.tam,
      ipucu:
        m.keep.tam +
        '. ' +
        (o.ready ? 'Mevcut yerleşimi yeniden uygula.' : o.fits ? 'Bu yönde tabakaya daha çok iş sığıyor.' : 'Bugünkü yerleşim tabakaya sığmıyor; bu montaj aynı yönde sığar.'),
      yama: o.keep.patch,
    });
  }
  if (o?.turn && m.turn) {
    d.push({
      tur: 'turn',
      sinif: 'optimize optimize-turn' + (!o.keep && !o.fits ? ' optimize-warn' : ''),
      ust: m.turn.ust,
      alt: m.turn.alt,
      metin: m.turn.tam,
      ipucu: m.turn.tam + '. İşi çevirince tabakaya daha çok iş sığıyor.',
      yama: o.turn.patch,
    });
  }
  const koru = yazilanSayiyiKoruOnerisi(c, yazilan, o);
  if (koru) {
    d.push({ tur: 'koru', sinif: 'optimize optimize-koru', metin: koru.text, ipucu: koru.text + '. Yazdığın sayı korunur, öbürü sığan kadar kurulur.', yama: koru.patch });
  }
  if (!o?.keep && !o?.turn) {
    d.unshift({
      tur: 'sigmiyor',
      sinif: 'optimize optimize-warn',
      metin: 'Montajla · Sayfa tabakaya sığmıyor',
      ipucu:
        'Sayfa ebadı ve kenar boşlukları bu tabakaya sığmıyor. Tabakayı büyüt ya da kenar boşluğunu azalt; tabakanın altındaki kart tek tıkla düzeltme önerir.',
    });
  }
  return { ikili: !!(o?.keep && o?.turn), dugmeler: d };
}

/** The hint under the booklet controls. */
export function kitapcikIpucu(c: Pick<DuzenAyarlari, 'mode' | 'signature'>): string {
  if (c.mode === 'crossfold') return '8 sayfalık çapraz katlama. Üst sıra 180° döner.';
  if (c.signature > 0) return 'Formalar sırayla toplanır (sırtlı / iplik dikişli cilt). Tel dikiş için Forma: Tüm sayfalar seç. Eksik sayfalar boş tamamlanır.';
  return 'Tel dikiş sayfa sırası (formalar iç içe). Eksik sayfalar boş tamamlanır.';
}

export function formaIpucu(grupSayisi: number, isAdi: string): string {
  return `${grupSayisi} forma var. Açıkken dışa aktarımda her forma kendi dosyası olur (${isAdi.replace(/\.pdf$/i, '')}_forma-1.pdf…) ve sırayla kaydetme penceresi açılır.`;
}

export const DONDURME_KAPSAMLARI = {
  all: 'Tüm sayfalar',
  page: 'Seçili kaynak sayfa',
  row: 'Seçili satır · tüm tabakalar',
  col: 'Seçili sütun · tüm tabakalar',
  cell: 'Seçili göz · tüm tabakalar',
  sheet: 'Seçili göz · yalnız bu tabaka',
} as const;

export type DondurmeKapsami = keyof typeof DONDURME_KAPSAMLARI;

export function kapsamIpucu(k: DondurmeKapsami): string {
  if (k === 'all') return 'Bütün sayfaların içeriği döner.';
  if (k === 'page') return 'Soldan seçili kaynak sayfa, tabakanın neresinde olursa olsun döner.';
  if (k === 'sheet') return 'Yalnız ekrandaki tabakadaki seçili göz döner; diğer tabakalar değişmez.';
  return `Önizlemede bir göz seç; ${k === 'row' ? 'o satır' : k === 'col' ? 'o sütun' : 'o göz'} işin BÜTÜN tabakalarında döner.`;
}

// ---------------------------------------------------------------------------------------------
// Sheet, size and scale

export const CIFT_TARAF_SECENEKLERI = {
  off: 'Kapalı · tek yüz',
  horizontal: 'Açık · sol kenardan çevrilir',
  vertical: 'Açık · üst kenardan çevrilir',
  inplace: 'Açık · yerinde çevrilir (parça aynı yerde ters çevrilir)',
} as const;

export function ciftTarafDegeri(c: Pick<DuzenAyarlari, 'duplex' | 'backFlip'>): keyof typeof CIFT_TARAF_SECENEKLERI {
  if (!c.duplex) return 'off';
  if (backFlipInPlace(c)) return 'inplace';
  return c.backFlip === 'vertical' ? 'vertical' : 'horizontal';
}

export function ciftTarafYamasi(v: string): Yama {
  return v === 'off' ? { duplex: false } : { duplex: true, backFlip: v as DuzenAyarlari['backFlip'] };
}

/** The distinct pages of the order, in first-use order. */
export function ayriSayfalar(c: Pick<DuzenAyarlari, 'order'>): number[] {
  const s = new Set<number>();
  for (const p of c.order) if (typeof p === 'number') s.add(p);
  return [...s];
}

/** Whether a fixed face is picked from a list (at most 100 distinct pages) or typed. */
export function sabitYuzListeMi(c: Pick<DuzenAyarlari, 'order'>): boolean {
  return ayriSayfalar(c).length <= 100;
}

export function sabitYuzOzeti(c: Pick<DuzenAyarlari, 'order' | 'fixedFront' | 'fixedBack'>): string | undefined {
  const on = c.fixedFront ?? 0;
  const arka = c.fixedBack ?? 0;
  if (on > 0 && arka > 0) return `Ön hep ${on}. sayfa, arka hep ${arka}. sayfa: tek tabaka basılır.`;
  if (!(on > 0) && !(arka > 0)) return undefined;
  const sabit = on > 0 ? on : arka;
  const n = c.order.filter((p) => typeof p === 'number' && p !== sabit).length;
  return `${on > 0 ? 'Ön' : 'Arka'} yüz hep ${sabit}. sayfa; kalan ${n.toLocaleString('tr-TR')} sayfa ${on > 0 ? 'arka' : 'ön'} yüzlerde sırayla basılır.`;
}

export const OLCEK_SECENEKLERI = {
  off: 'Kapalı · yalnızca kesim sınırı',
  fit: 'Oranı koru · tamamını sığdır',
  fill: 'Oranı koru · doldur, taşanı kes',
  manual: 'Elle yüzde gir',
} as const;

export function olcekDegeri(c: Pick<DuzenAyarlari, 'scale'>): string {
  return c.scale === 'stretch' ? 'fill' : c.scale;
}

export function olcekYamasi(scale: OlceklendirmeKipi, c: Pick<DuzenAyarlari, 'w' | 'h'>, P: { width: number; height: number }): Yama {
  if (scale === 'off') return { scale, artW: P.width, artH: P.height };
  if (scale === 'fit' || scale === 'fill') return { scale, artW: c.w, artH: c.h };
  return { scale };
}

/** "Her kenardan 3 mm kes": nothing on an item of 6 mm or less across. */
export function ucMmKesYamasi(c: Pick<DuzenAyarlari, 'w' | 'h' | 'artW' | 'artH'>): Yama | undefined {
  const A = c.artW || c.w;
  const B = c.artH || c.h;
  if (A <= 6 || B <= 6) return undefined;
  return { w: yuvarla(A - 6, 3), h: yuvarla(B - 6, 3), artW: A, artH: B, marks: true };
}

export const KAYNAK_KUTU_SECENEKLERI = {
  trim: 'Kesim kutusu · TrimBox',
  crop: 'Kırpma kutusu · CropBox',
  media: 'Belge formatı · MediaBox',
  bleed: 'Taşma kutusu · BleedBox',
  art: 'Resim kutusu · ArtBox',
  custom: 'Elle kırp',
} as const;

/** A source box: with the box in the source the trim follows it, else only the choice is kept. */
export function kaynakKutuYamasi(crop: DuzenAyarlari['crop'], kutular: Partial<KutuOlculeri> | undefined): Yama {
  const k = crop === 'custom' ? undefined : kutular?.[crop];
  if (!k) return { crop };
  return { crop, w: k.width, h: k.height, artW: k.width, artH: k.height };
}

/** The hint when the chosen box is smaller than the document format (printer's marks are cut off). */
export function kutuIpucu(c: Pick<DuzenAyarlari, 'crop'>, kutular: Partial<KutuOlculeri> | undefined, birim: Birim): string | undefined {
  if (c.crop === 'custom') return undefined;
  const m = kutular?.media;
  const k = kutular?.[c.crop];
  if (!m || !k) return undefined;
  if (!(m.width - k.width > 1 || m.height - k.height > 1)) return undefined;
  const u = UNIT_LABELS[birim];
  const f = (mm: number) => uzunluk(mm, birim, 2);
  return `Bu PDF’in belge formatı ${f(m.width)} × ${f(m.height)} ${u}, seçili kutu ise ${f(k.width)} × ${f(k.height)} ${u}. Belgeye hazır konulmuş kros ve kesim işaretleri bu farkın içindedir; şu an kırpılıyor.`;
}

export const BELGEDEKI_KROSLAR: Yama = { crop: 'media', bleed: 0, autoBleed: false, marks: false };

/** "Bütün sayfaları tek ölçüye getir". */
export function tekOlcuYamasi(ac: boolean, c: Pick<DuzenAyarlari, 'sw' | 'sh' | 'contentInset'>): Yama {
  if (!ac) return { sourceSize: true };
  return {
    sourceSize: false,
    w: c.sw,
    h: c.sh,
    artW: c.sw,
    artH: c.sh,
    position: 'center',
    contentPosition: 'center',
    contentX: 0,
    contentY: 0,
    offsetX: 0,
    offsetY: 0,
    contentInset: c.contentInset || 20,
    scale: 'fit',
  };
}

export function tekOlcuIpucu(c: Pick<DuzenAyarlari, 'sw' | 'sh' | 'contentInset' | 'scale'>, birim: Birim): string {
  const u = UNIT_LABELS[birim];
  const t = (mm: number) => String(Math.round(Math.max(0, mm) / UNIT_FACTORS[birim]));
  const i = c.contentInset;
  return `Her sayfa ${t(c.sw)} × ${t(c.sh)} ${u} olur; içerik her kenardan ${t(i)} ${u} boşluk bırakan ${t(c.sw - 2 * i)} × ${t(c.sh - 2 * i)} ${u}’lik alana ${c.scale === 'fit' ? 'oranı bozulmadan sığdırılıp' : 'orijinal ölçeğinde'} ortalanır.`;
}

/** Whether the other slots keep their own size when one slot is resized (a laid-out job of one size). */
export function gozlerDonukMu(c: DuzenAyarlari, karisik: boolean): boolean {
  return c.mode !== 'none' && !karisik;
}

/**
 * The change of one slot's size: in a frozen layout every other non-empty slot that has no copy
 * override and differs from the job size gets the job size as its override in the same step.
 */
export function seciliSayfaYamasi(c: DuzenAyarlari, S: number, d: Partial<KopyaEbadiAyari>, donuk: boolean): Yama {
  const F: Record<string, KopyaEbadiAyari> = {};
  const mevcut = c.copyOverrides ?? {};
  if (donuk) {
    c.order.forEach((p, i) => {
      if (i === S || typeof p !== 'number' || mevcut[String(i)]) return;
      const g = pageGeometryAt(c, i);
      if (!g) return;
      if (Math.abs(g.width - c.w) > 0.01 || Math.abs(g.height - c.h) > 0.01 || g.bleed !== c.bleed) {
        F[String(i)] = { width: c.w, height: c.h, bleed: c.bleed } as KopyaEbadiAyari;
      }
    });
  }
  const k = String(S);
  return { copyOverrides: { ...F, ...mevcut, [k]: { ...F[k], ...mevcut[k], ...d } as KopyaEbadiAyari } };
}

/** The size block's figures of slot S: the job size in a frozen layout without override, else the slot's own. */
export function seciliSayfaOlcusu(c: DuzenAyarlari, S: number, donuk: boolean): { width: number; height: number; bleed: number } | undefined {
  if (typeof c.order[S] !== 'number') return undefined;
  if (donuk && !c.copyOverrides?.[String(S)]) return { width: c.w, height: c.h, bleed: c.bleed };
  const g = pageGeometryAt(c, S);
  return g ? { width: g.width, height: g.height, bleed: g.bleed } : undefined;
}

/** "Bu sayfanın taşması": the bleed grows inward, so the outer size stays. */
export function sayfaTasmasiDegisikligi(o: { width: number; height: number; bleed: number }, b: number): Partial<KopyaEbadiAyari> {
  const fark = 2 * (b - o.bleed);
  return { bleed: b, width: Math.max(1, yuvarla(o.width - fark, 3)), height: Math.max(1, yuvarla(o.height - fark, 3)) };
}

export interface OlcekRaporu {
  ok: boolean;
  text: string;
}

export const OLCEKLENECEK_SAYFA_YOK = 'Ölçeklenecek sayfa bulunamadı.';

/** The result of "Tüm sayfaları tek ölçekte sığdır": the patch and the report. */
export function tekOlcekSonucu(
  r: SayfaOlcegi | null,
  c: Pick<DuzenAyarlari, 'w' | 'h' | 'artW' | 'artH'>,
  murekkep: { width: number; height: number } | undefined,
  bosSayfa: number,
  birim: Birim,
): { yama?: Yama; rapor: OlcekRaporu } {
  if (!r) return { rapor: { ok: false, text: OLCEKLENECEK_SAYFA_YOK } };
  const u = UNIT_LABELS[birim];
  const bir = (mm: number) => (mm / UNIT_FACTORS[birim]).toFixed(1).replace('.', ',');
  const yuzde = r.scale * 100;
  let text =
    `Bütün sayfalar %${yuzde.toFixed(2).replace('.', ',')} ölçeğinde, oran bozulmadan. Ölçeği sayfa ${r.page} belirledi: ` +
    `${r.measured === 'ink' ? 'basılı alanı' : 'BASILI ALAN ÖLÇÜLEMEDİ, sayfa kutusu'} ${bir(r.pageMm.width)} × ${bir(r.pageMm.height)} ${u} → ` +
    `${bir(r.boxMm.width)} × ${bir(r.boxMm.height)} ${u}’lik kutuya oturdu.`;
  const A = c.artW || c.w;
  const B = c.artH || c.h;
  const kenardan = r.measured === 'ink' && !!murekkep && Math.abs(murekkep.width - A) <= 0.6 && Math.abs(murekkep.height - B) <= 0.6;
  if (kenardan) {
    text += ` DİKKAT: ${r.page}. sayfada mürekkep kenardan kenara gidiyor (zemin, çerçeve ya da kenara yakın bir öğe), bu yüzden ölçek küçük çıktı. O sayfaya bak; kenardaki öğe kalkarsa ölçek büyür.`;
  }
  if (bosSayfa > 0) text += ` ${bosSayfa} sayfa boş göründü, ölçüme katılmadı.`;
  return { yama: { scale: 'manual', scalePercent: yuvarla(yuzde, 4) }, rapor: { ok: r.measured === 'ink' && !kenardan, text } };
}

// ---------------------------------------------------------------------------------------------
// Marks and slug

/** "PDF'deki mevcut taşmayı kullan". */
export function mevcutTasmaYamasi(ac: boolean, algilanan: number): Yama {
  if (!ac) return { bleed: 0, autoBleed: false };
  return algilanan > 0 ? { bleed: algilanan, autoBleed: true } : { bleed: 3, autoBleed: false };
}

export interface KunyeOrtami {
  metinGenisligi(metin: string, punto: number): number;
  /** Milliseconds since 1970. */
  zaman: number;
  renkProfili: string;
}

/** The slug text of sheet 1 and its box. */
export function kunyeOnizlemesi(c: DuzenAyarlari, sayfalar: number, o: KunyeOrtami): { metin: string; kutu: { x: number; y: number; w: number; h: number } } {
  const slug = kunyeAyariniDuzelt(c.slug);
  const metin = kunyeMetni(slug, { sheet: 1, sheets: Math.max(1, sayfalar), back: false, copies: c.copies, at: o.zaman, renkProfili: o.renkProfili });
  return { metin, kutu: kunyeKutusu(slug, o.metinGenisligi(metin || 'Künye', slug.size)) };
}

/** "Künyeyi tabakaya bas": switched on at the top edge it moves to the bottom-left corner. */
export function kunyeAcmaYamasi(c: DuzenAyarlari, ac: boolean, o: KunyeOrtami): Yama {
  const slug = kunyeAyariniDuzelt(c.slug);
  if (!ac || slug.y > 0) return { slug: { ...slug, enabled: ac } };
  const { kutu } = kunyeOnizlemesi(c, 1, o);
  return { slug: { ...slug, enabled: true, ...kunyeKoseKonumu('bottom-left', kutu, { width: c.sw, height: c.sh }) } };
}

/** A field button of the slug template: " · " before it unless the template is empty or ends in space. */
export function kunyeAlaniEkle(kalip: string, anahtar: string): string {
  const ayrac = kalip !== '' && !/\s$/.test(kalip) ? ' · ' : '';
  return kalip + ayrac + '{' + anahtar + '}';
}

export function kunyeYamasi(c: Pick<DuzenAyarlari, 'slug'>, d: Partial<Kunye>): Yama {
  return { slug: { ...kunyeAyariniDuzelt(c.slug), ...d } };
}

/** The spine settings an edit starts from. */
export function sirtAyari(c: Pick<DuzenAyarlari, 'spine'>): SirtAyarlari {
  return c.spine ?? varsayilanSirtAyari();
}

export function sirtYamasi(c: Pick<DuzenAyarlari, 'spine'>, d: Partial<SirtAyarlari>): Yama {
  return { spine: { ...sirtAyari(c), ...d } };
}

/** A new spine anchor that leaves the spine where it stands. */
export function sirtKonumuYamasi(c: Pick<DuzenAyarlari, 'spine' | 'w'>, anchor: 'center' | 'left' | 'right'): Yama {
  const s = sirtAyari(c);
  const X0 = spinePosition({ spine: s, w: c.w }) - (s.shift ?? 0);
  const d: Partial<SirtAyarlari> = { anchor, centered: anchor === 'center' };
  if (anchor === 'left') d.backWidth = yuvarla(X0, 2);
  if (anchor === 'right') d.frontWidth = yuvarla(c.w - X0 - (s.width as number), 2);
  return { spine: { ...s, ...d } };
}

/** The panel line of a brochure fold, or the failure sentence. */
export function brosurPanelMetni(F: BrosurKatlamasi, c: Pick<DuzenAyarlari, 'w' | 'h'>, birim: Birim): { hata?: string; metin?: string } {
  let p: number[];
  try {
    p = katlamaPanelleri(F, F.yon === 'dikey' ? c.w : c.h);
  } catch (e) {
    return { hata: e instanceof Error ? e.message : String(e) };
  }
  const f = (mm: number) => (mm / UNIT_FACTORS[birim]).toFixed(1).replace('.', ',');
  const dis = p.map(f).join(' · ');
  const ic = F.tur === 'sargi' ? ' · iç yüz: ' + [...p].reverse().map(f).join(' · ') : '';
  return { metin: `Paneller (${UNIT_LABELS[birim]}) · dış yüz: ${dis}${ic}. Ekrandaki pembe kesikli çizgiler tasarımdaki panel sınırlarına oturmalı.` };
}

export const BROSUR_TURU_ADLARI: Record<string, string> = Object.fromEntries(Object.entries(BROSUR_KATLAMALARI).map(([k, v]) => [k, v.ad]));

/** Whether the strip runs along a horizontal edge of the sheet. */
export function seritYatayMi(c: Pick<DuzenAyarlari, 'stripLength' | 'sw' | 'sh'>): boolean {
  return (c.stripLength !== 'short') === c.sw >= c.sh;
}

/** The strip side: far is stored as "bottom" on either kind of edge, near as "top". */
export function seritTarafYamasi(taraf: 'near' | 'far'): Yama {
  return { stripEdge: taraf === 'far' ? 'bottom' : 'top' };
}

export function seritTarafAdlari(c: Pick<DuzenAyarlari, 'stripLength' | 'sw' | 'sh'>): { near: string; far: string } {
  return seritYatayMi(c) ? { near: 'Üst', far: 'Alt' } : { near: 'Sol', far: 'Sağ' };
}

export function uzunlukBirimli(mm: number, birim: Birim): string {
  return formatInUnit(mm, birim) + ' ' + UNIT_LABELS[birim];
}

export type { SayfaGeometrisi };

// Every output PDF of the program is assembled here from a job's source PDF and its layout: the
// print file, the proof, each split part, the one-face PDFs the previews render and the cut-file
// PDF. The faces come from the sheet builder; this module places the source pages on them with
// their bleed and clipping, draws the marks, page numbers and slug, hands variable data, die lines,
// eye-mark files, the job barcode and fonts to their areas (kancalar.ts), and finishes the file
// (pdfx.ts). One call owns one document; its caches live only for the call.

import {
  PDFArray,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFObjectCopier,
  PDFRawStream,
  PDFRef,
  PDFStream,
  StandardFonts,
  clip,
  cmyk,
  concatTransformationMatrix,
  decodePDFRawStream,
  degrees,
  drawObject,
  endPath,
  fill,
  grayscale,
  lineTo,
  moveTo,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  rgb,
  setDashPattern,
  setFillingCmykColor,
  setLineWidth,
  setStrokingCmykColor,
  stroke,
  type PDFObject,
  type PDFOperator,
  type PDFPage,
} from 'pdf-lib';
import { MM_BASINA_NOKTA } from '../imposition/birimler';
import { effectiveBackFlip, type DuzenAyarlari, type EyeMark } from '../imposition/duzenAyarlari';
import {
  boundingRect,
  ciktiProfiliAdi,
  colorStripPatches,
  cropMarks,
  katlamaIsaretleri,
  kunyeAyariniDuzelt,
  kunyeKutusu,
  kunyeMetni,
  kunyeYaziNoktasi,
  kunyeYuzdeMi,
  rectOutsideSheet,
  rectsOverlap,
  spineMarkInk,
  spineMarks,
  type Dikdortgen,
  type IsaretCizgisi,
} from '../imposition/isaretler';
import { isNoGecerliMi } from '../imposition/isNo';
import { kullanilabilirTasma } from '../imposition/otoTasmaPdf';
import { hasMixedPageSizes, applyPageOverrides } from '../imposition/sayfaGeometrisi';
import { etkinKutu, isBlankPage, measurePageGeometries, type Kutu as SayfaKutusu } from '../imposition/sayfaOlcumu';
import {
  bitisikKenarlar,
  buildSheetFaces,
  layoutBlock,
  matrisCarp,
  otoTasmaAcikMi,
  positionOffset,
  tasmaOtomatikMi,
  tasmaSeritleri,
  type Kutu,
  type Matris,
  type TabakaGozu,
  type TabakaYuzu,
} from '../imposition/tabaka';
import type { Birim } from '../imposition/birimler';
import { mod360 } from '../imposition/tabakaTurleri';
import { gizliKatmanlariIsaretle, katmanOzellikleriniKur } from '../sources/katmanlar';
import {
  hazirlanmisBelgeOnbellegi,
  hazirlayiciOlustur,
  kaynakNotlari,
  type Hazirlayici,
} from '../sources/kaynakHazirligi';
import { dejavuGom, type DejavuCifti } from './dejavu';
import './kancaKayitlari';
import { gomulmemisYaziTipleri } from './gomulmemisYazilar';
import {
  ciktiKancalari,
  type CiktiBaglami,
  type DisaAktarimSecenekleri,
  type SayfaYerlesimi,
  type VarlikKitapligiBenzeri,
} from './kancalar';
import { ciktiAmaciEkle, ciktiKosulu, pdfKaydet, pdfx4Uygula } from './pdfx';
import { SorunToplayici } from './sorunlar';

export type { DisaAktarimSecenekleri, SayfaYerlesimi } from './kancalar';

const K = MM_BASINA_NOKTA;

export const TABAKA_YOK = 'Tabaka bulunamadı.';
export const KAYNAK_SAYFA_YOK = 'Kaynak sayfa bulunamadı.';
export const KIRPMA_KUTUSU_GECERSIZ = 'PDF kırpma kutusu geçersiz.';
export const YERLESIM_SIGMIYOR = 'Yerleşim tabakaya sığmıyor. Ölçüleri veya konumu düzelt.';
export const YERLESIM_SIGMIYOR_ONIZLEME =
  'İşin bir bölümü tabaka dışında kalıyor. Önizlemede yalnızca tabaka içindeki alan gösteriliyor.';
export const TASMALAR_CAKISIYOR = 'Taşma alanları çakışıyor. Bıçak boşluklarını en az iki taşma payı yap.';
export const EYE_MARK_DISARIDA = 'Eye mark tabaka dışına taşıyor. Konumunu veya ölçüsünü düzelt.';
export const KUNYE_DISARIDA = 'Künye tabakanın dışında kalıyor. Yerini ya da punto ölçüsünü düzelt.';
export const KUNYE_SERIDE_GELIYOR =
  'Künye CMYK ölçüm şeridinin üstüne geliyor; ikisi de okunmaz basılır. Künyeyi ya da şeridi kaydır.';
export const KUNYE_ISE_GELIYOR =
  'Künye işin üzerine geliyor; kesimden sonra kartın üstünde kalır. Künyeyi boş bir kenara taşı ya da kapat.';

/** The preparer of sources (shared cache of prepared documents); replaceable for tests. */
let hazirlayici: Hazirlayici | undefined;

export function hazirlayiciyiAyarla(h: Hazirlayici | undefined): void {
  hazirlayici = h;
}

function simdikiHazirlayici(): Hazirlayici {
  // Form fields whose text the standard font cannot show get their appearance in DejaVu Sans.
  hazirlayici ??= hazirlayiciOlustur(hazirlanmisBelgeOnbellegi, async (belge) => (await dejavuGom(belge)).regular);
  return hazirlayici;
}

// ---------------------------------------------------------------------------------------------
// Small geometry helpers

type Dortlu = [number, number, number, number];

function kutuDortlu(k: SayfaKutusu): Dortlu {
  return [k.x, k.y, k.x + k.width, k.y + k.height];
}

function kesis(a: Dortlu, b: Dortlu): Dortlu | undefined {
  const k: Dortlu = [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])];
  return k[2] - k[0] > 0 && k[3] - k[1] > 0 ? k : undefined;
}

function donusAcisi(sayfa: PDFPage): number {
  return mod360(sayfa.getRotation().angle);
}

function ceyrekMi(aci: number): boolean {
  return Math.abs(mod360(aci)) % 180 === 90;
}

/** The box a configuration's `crop` names, inset for "custom". */
function secilenKutu(sayfa: PDFPage, crop: string, c: Pick<DuzenAyarlari, 'cropLeft' | 'cropRight' | 'cropTop' | 'cropBottom'>): Dortlu {
  switch (crop) {
    case 'media':
      return kutuDortlu(etkinKutu(sayfa, 'MediaBox'));
    case 'bleed':
      return kutuDortlu(etkinKutu(sayfa, 'BleedBox'));
    case 'art':
      return kutuDortlu(etkinKutu(sayfa, 'ArtBox'));
    case 'crop':
      return kutuDortlu(etkinKutu(sayfa, 'CropBox'));
    case 'custom':
      return icindenKes(kutuDortlu(etkinKutu(sayfa, 'MediaBox')), c.cropLeft, c.cropBottom, c.cropRight, c.cropTop);
    default:
      return kutuDortlu(etkinKutu(sayfa, 'TrimBox'));
  }
}

function icindenKes(m: Dortlu, l: number, b: number, r: number, t: number): Dortlu {
  const s = (v: number) => (Number.isFinite(v) ? v : 0) * K;
  return [m[0] + s(l), m[1] + s(b), m[2] - s(r), m[3] - s(t)];
}

/** Face millimetres (top-left, y down) to PDF points (bottom-left, y up). */
function pdfDikdortgen(r: Dikdortgen, H: number): Dortlu {
  return [r.x * K, (H - r.y - r.h) * K, (r.x + r.w) * K, (H - r.y) * K];
}

function base64Baytlar(veri: string): Uint8Array | undefined {
  try {
    const ham = veri.startsWith('data:') ? veri.slice(veri.indexOf(',') + 1) : veri;
    const ikili = atob(ham.replace(/\s+/g, ''));
    const b = new Uint8Array(ikili.length);
    for (let i = 0; i < ikili.length; i++) b[i] = ikili.charCodeAt(i);
    return b;
  } catch {
    return undefined;
  }
}

/** Clips an axis-aligned line to the sheet; nothing when it lies outside. */
function tabakayaKirp(c: IsaretCizgisi, W: number, H: number): IsaretCizgisi | undefined {
  const x1 = Math.min(Math.max(c.x1, 0), W);
  const x2 = Math.min(Math.max(c.x2, 0), W);
  const y1 = Math.min(Math.max(c.y1, 0), H);
  const y2 = Math.min(Math.max(c.y2, 0), H);
  const disarida = (Math.abs(c.x1 - c.x2) < 1e-9 && (c.x1 < 0 || c.x1 > W)) || (Math.abs(c.y1 - c.y2) < 1e-9 && (c.y1 < 0 || c.y1 > H));
  if (disarida || (Math.abs(x1 - x2) < 1e-9 && Math.abs(y1 - y2) < 1e-9)) return undefined;
  return { ...c, x1, y1, x2, y2 };
}

function cizgiOp(c: IsaretCizgisi, H: number): PDFOperator[] {
  return [moveTo(c.x1 * K, (H - c.y1) * K), lineTo(c.x2 * K, (H - c.y2) * K), stroke()];
}

function kValue(m: readonly number[]): PDFOperator {
  return setStrokingCmykColor(m[0], m[1], m[2], m[3]);
}

// ---------------------------------------------------------------------------------------------
// Page forms

interface KaynakBelge {
  belge: PDFDocument;
  kopyalayici: ReturnType<typeof PDFObjectCopier.for>;
  kaynaklar: Map<number, PDFObject | undefined>;
  gruplar: Map<number, PDFObject | undefined>;
}

function kaynakBelge(kaynak: PDFDocument, hedef: PDFDocument): KaynakBelge {
  return { belge: kaynak, kopyalayici: PDFObjectCopier.for(kaynak.context, hedef.context), kaynaklar: new Map(), gruplar: new Map() };
}

function icerikBaytlari(belge: PDFDocument, sayfa: PDFPage): Uint8Array {
  const ham = sayfa.node.get(PDFName.of('Contents'));
  const icerik = ham instanceof PDFRef ? belge.context.lookup(ham) : ham;
  const akislar: PDFObject[] = [];
  if (icerik instanceof PDFArray) for (let i = 0; i < icerik.size(); i++) akislar.push(belge.context.lookup(icerik.get(i)) ?? icerik.get(i));
  else if (icerik) akislar.push(icerik);
  const parcalar: Uint8Array[] = [];
  for (const a of akislar) {
    if (a instanceof PDFRawStream) parcalar.push(decodePDFRawStream(a).decode());
    else if (a instanceof PDFStream) parcalar.push((a as unknown as { getUnencodedContents(): Uint8Array }).getUnencodedContents());
    parcalar.push(new Uint8Array([10]));
  }
  let n = 0;
  for (const p of parcalar) n += p.length;
  const sonuc = new Uint8Array(n);
  let o = 0;
  for (const p of parcalar) {
    sonuc.set(p, o);
    o += p.length;
  }
  return sonuc;
}

/**
 * The page as a form XObject of the output showing `bolge` of its own space. Resources are copied
 * once per page and shared by every form of it; a transparency group goes along with the form.
 */
function sayfaFormu(hedef: PDFDocument, kb: KaynakBelge, sayfaNo: number, bolge: Dortlu): PDFRef {
  const sayfa = kb.belge.getPage(sayfaNo - 1);
  if (!kb.kaynaklar.has(sayfaNo)) {
    const r = sayfa.node.Resources();
    kb.kaynaklar.set(sayfaNo, r ? kb.kopyalayici.copy(r) : undefined);
    const g = sayfa.node.get(PDFName.of('Group'));
    kb.gruplar.set(sayfaNo, g ? kb.kopyalayici.copy(g) : undefined);
  }
  const sozluk: Record<string, unknown> = {
    Type: 'XObject',
    Subtype: 'Form',
    FormType: 1,
    BBox: bolge,
    Matrix: [1, 0, 0, 1, 0, 0],
  };
  const kaynaklar = kb.kaynaklar.get(sayfaNo);
  const form = hedef.context.flateStream(icerikBaytlari(kb.belge, sayfa), sozluk as never);
  if (kaynaklar) form.dict.set(PDFName.of('Resources'), kaynaklar);
  const grup = kb.gruplar.get(sayfaNo);
  if (grup) form.dict.set(PDFName.of('Group'), grup);
  return hedef.context.register(form);
}

/** A resource name for an XObject on the page, numbered per page so the output is repeatable. */
class SayfaAdlari {
  private sayac = 0;
  constructor(private readonly sayfa: PDFPage) {}
  xobject(ref: PDFRef, onek = 'VQSayfa'): PDFName {
    for (;;) {
      const ad = PDFName.of(`${onek}${++this.sayac}`);
      const x = this.sayfa.node.normalizedEntries().XObject;
      if (!x.has(ad)) {
        this.sayfa.node.setXObject(ad, ref);
        return ad;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The assembly

type Yuzler = number | readonly number[] | null | undefined;
type Ilerleme = ((biten: number, toplam: number, asama?: string) => void) | null | undefined;

/** Export-worker set-up hands its display unit here; the builder's messages use it. */
let birim: Birim | undefined;
export function ciktiBiriminiAyarla(b: Birim | undefined): void {
  birim = b;
}

export async function tabakaPdfiOlustur(
  kaynakBaytlari: Uint8Array,
  c: DuzenAyarlari,
  yuzSecimi?: Yuzler,
  onizlemeUyarilari?: string[] | null,
  kitaplik?: VarlikKitapligiBenzeri | null,
  notlar?: string[] | null,
  ilerlemeBildir?: Ilerleme,
  secenekler?: DisaAktarimSecenekleri | null,
): Promise<Uint8Array> {
  const secenek: DisaAktarimSecenekleri = secenekler ?? {};
  const sorun = new SorunToplayici(onizlemeUyarilari ?? undefined, notlar ?? undefined);
  const onizleme = sorun.onizlemeMi;
  const kesimDosyasi = secenek.kesimDosyasi === true;
  const pdfx4 = !onizleme && !kesimDosyasi && !!secenek.pdfx && !!secenek.ciktiAmaci;
  const an = new Date(typeof secenek.an === 'number' && Number.isFinite(secenek.an) ? secenek.an : Date.now());
  const ilerleme = (b: number, t: number, a?: string) => ilerlemeBildir?.(b, t, a);
  const kanca = ciktiKancalari();

  // 1. Sources, faces.
  const h = simdikiHazirlayici();
  const kaynak = await h.hazirlanmisBelge(kaynakBaytlari);
  const icerikBelgesi = secenek.icerik ? await h.hazirlanmisBelge(secenek.icerik) : undefined;
  const belge = await PDFDocument.create();
  const geometriler = applyPageOverrides(measurePageGeometries(kaynak), c.pageOverrides);
  const duzen: DuzenAyarlari = { ...c, pageGeometries: geometriler };
  const tumYuzler = buildSheetFaces(duzen, { birim });
  const istenen: number[] =
    yuzSecimi === null || yuzSecimi === undefined
      ? tumYuzler.map((_, i) => i)
      : (typeof yuzSecimi === 'number' ? [yuzSecimi] : [...yuzSecimi]).filter(
          (i) => Number.isInteger(i) && i >= 0 && i < tumYuzler.length,
        );
  if (istenen.length === 0) throw new Error(TABAKA_YOK);
  const yuzler = istenen.map((i) => tumYuzler[i]);
  const sayfaSayisi = Math.min(kaynak.getPageCount(), icerikBelgesi ? icerikBelgesi.getPageCount() : Infinity);
  for (const y of yuzler) for (const g of y.cells) if (g.page !== null && (g.page < 1 || g.page > sayfaSayisi)) throw new Error(KAYNAK_SAYFA_YOK);

  const hucreBasina = hasMixedPageSizes(duzen) && (c.mode === 'multi' || (c.mode === 'none' && c.sourceSize));
  const yariBosluk = tasmaOtomatikMi(c);
  const yamalarAcik = !kesimDosyasi && c.mode !== 'none' && otoTasmaAcikMi(c.otoTasma);
  const bicak = kanca.kesimCizgileri;
  const bicakAcik = !!bicak && c.etiketIsi === true && c.mode !== 'none' && !!c.kesim?.otomatik && bicak.acikMi(c, kesimDosyasi, onizleme);
  const oval = bicakAcik && !!bicak?.ovalMi?.(c);

  // DejaVu once, on first need.
  let dejavu: Promise<DejavuCifti | undefined> | undefined;
  const dejavuYukle = (ihtiyac: 'Künye' | 'İş barkodu' | 'Değişken veri'): Promise<DejavuCifti | undefined> => {
    dejavu ??= dejavuGom(belge).catch((e: unknown) => {
      sorun.hata(`${ihtiyac} yazı tipi yüklenemedi: ${e instanceof Error ? e.message : String(e)}`);
      return undefined;
    });
    return dejavu;
  };
  const baglam: CiktiBaglami = {
    belge,
    c: duzen,
    yuzler,
    sorun,
    kitaplik: kitaplik ?? undefined,
    secenek,
    an,
    kesimDosyasi,
    pdfx4,
    ilerleme,
    dejavu: dejavuYukle,
  };

  // 2.-3. Eye-mark filters, variable data, slug and barcode fonts.
  const eyeMarks: EyeMark[] = c.mode === 'none' || !Array.isArray(c.eyeMarks) ? [] : c.eyeMarks;
  const eyeFiltre = eyeMarks.map((m) => kanca.eyeMark?.tabakaListesiniCoz((m as { sheets?: unknown }).sheets) ?? null);
  const vdpAcik = !kesimDosyasi && c.vdp?.enabled === true && Array.isArray(c.vdp.fields) && c.vdp.fields.length > 0;
  let vdpDurumu: unknown;
  let vdpFontlari: DejavuCifti | undefined;
  if (vdpAcik && kanca.degiskenVeri) {
    vdpFontlari = await dejavuYukle('Değişken veri');
    vdpDurumu = await kanca.degiskenVeri.hazirla(baglam);
  }
  const kunye = kunyeAyariniDuzelt(c.slug);
  const kunyeFontu = !kesimDosyasi && kunye.enabled ? (await dejavuYukle('Künye'))?.regular : undefined;
  const isNo = c.isBarkodu?.isNo;
  const barkodAcik = c.mode !== 'none' && isNoGecerliMi(isNo) && !!kanca.isBarkodu;
  const barkodFontu = barkodAcik ? (await dejavuYukle('İş barkodu'))?.regular : undefined;
  const onYuzSayisi = Math.max(1, tumYuzler.filter((y) => !y.back).length);
  const sayfaNoFontu = c.pageNumbers && !kesimDosyasi ? await belge.embedFont(StandardFonts.Helvetica) : undefined;

  const kaynakKb = kaynakBelge(icerikBelgesi ?? kaynak, belge);
  const formlar = new Map<string, PDFRef | null>();
  const eyeFormlari = new Map<string, PDFRef | null>();
  const kullanilanSayfalar = new Set<number>();

  // 4. Faces.
  for (let i = 0; i < yuzler.length; i++) {
    ilerleme(i, yuzler.length);
    const yuz: TabakaYuzu = { ...yuzler[i], cells: yuzler[i].cells.map((g) => ({ ...g })) };
    let trim: Dikdortgen | undefined;
    const ilk = yuz.cells.find((g) => g.page !== null);
    if (c.mode === 'none' && c.sourceSize && ilk && ilk.page !== null) {
      const sp = kaynak.getPage(ilk.page - 1);
      if (!hucreBasina) {
        // 4.1 The face is the chosen box of its page.
        const secim = secilenKutu(sp, c.crop, c);
        const medya = kutuDortlu(etkinKutu(sp, 'MediaBox'));
        const kutu = kesis(secim, medya);
        if (!kutu) throw new Error(KIRPMA_KUTUSU_GECERSIZ);
        const ceyrek = ceyrekMi(donusAcisi(sp));
        let w = (kutu[2] - kutu[0]) / K;
        let hh = (kutu[3] - kutu[1]) / K;
        if (ceyrek) [w, hh] = [hh, w];
        let b = 0;
        if (c.crop === 'trim' || c.crop === 'custom') {
          const uzak = Math.min(kutu[0] - medya[0], kutu[1] - medya[1], medya[2] - kutu[2], medya[3] - kutu[3]) / K;
          b = Math.max(0, Math.min(c.bleed || 0, uzak));
        }
        yuz.width = w + 2 * b;
        yuz.height = hh + 2 * b;
        Object.assign(ilk, { x: b, y: b, w, h: hh });
        if (b > 0 || c.crop === 'trim' || c.crop === 'custom') trim = { x: b, y: b, w, h: hh };
        else if (!ceyrek && sp.node.TrimBox()) {
          const t = kutuDortlu(etkinKutu(sp, 'TrimBox'));
          trim = { x: (t[0] - kutu[0]) / K, y: (kutu[3] - t[3]) / K, w: (t[2] - t[0]) / K, h: (t[3] - t[1]) / K };
        }
      } else if (ilk.medya) {
        // 4.2
        const toplam = mod360((ilk.rotation ?? 0) + (c.contentRotation || 0) + donusAcisi(sp));
        if (toplam === 0 && sp.node.TrimBox()) {
          const m = kutuDortlu(etkinKutu(sp, 'MediaBox'));
          const t = kutuDortlu(etkinKutu(sp, 'TrimBox'));
          trim = { x: (t[0] - m[0]) / K, y: (m[3] - t[3]) / K, w: (t[2] - t[0]) / K, h: (t[3] - t[1]) / K };
        }
      } else {
        // 4.3
        const b = Math.max(0, ilk.bleed ?? 0);
        if (b > 0) {
          yuz.width += 2 * b;
          yuz.height += 2 * b;
          ilk.x = b;
          ilk.y = b;
        }
        trim = { x: ilk.x, y: ilk.y, w: ilk.w, h: ilk.h };
      }
    }
    const W = yuz.width;
    const H = yuz.height;
    // 4.4
    const sayfa = belge.addPage([W * K, H * K]);
    const adlar = new SayfaAdlari(sayfa);
    if (trim) {
      const t = pdfDikdortgen(trim, H);
      const icinde = t[0] >= -0.01 && t[1] >= -0.01 && t[2] <= W * K + 0.01 && t[3] <= H * K + 0.01;
      const kucuk = W * K - (t[2] - t[0]) > 0.1 || H * K - (t[3] - t[1]) > 0.1;
      if (icinde && kucuk) {
        sayfa.node.set(PDFName.of('TrimBox'), belge.context.obj(t.map((v) => Math.max(0, v))));
        sayfa.node.set(PDFName.of('BleedBox'), belge.context.obj([0, 0, W * K, H * K]));
      }
    }

    // 4.5
    await eyeMarkCiz('under');
    // 4.6
    for (const g of yuz.cells) {
      if (g.page === null) continue;
      kullanilanSayfalar.add(g.page);
      await hucreYerlestir(sayfa, adlar, yuz, g);
    }
    // 4.7
    if (vdpAcik && vdpFontlari && kanca.degiskenVeri) {
      for (const g of yuz.cells) {
        if (g.page === null || g.copy === null || g.copy === undefined) continue;
        await kanca.degiskenVeri.ciz(baglam, vdpDurumu, sayfa, yuz, g, vdpFontlari);
      }
    }
    // 4.8-4.9 Marks.
    const isaretOps: PDFOperator[] = [];
    let serit: { x: number; y: number; w: number; h: number; ink: readonly number[] }[] = [];
    if (!kesimDosyasi) {
      let kros: IsaretCizgisi[] = [];
      try {
        kros = cropMarks(yuz, c);
      } catch (e) {
        sorun.not(`${(e as Error).message} İşaretler tabakaya sığacak şekilde kırpıldı.`);
        kros = cropMarks(yuz, c, true)
          .map((l) => tabakayaKirp(l, W, H))
          .filter((l): l is IsaretCizgisi => !!l);
      }
      let sirt: IsaretCizgisi[] = [];
      try {
        sirt = spineMarks(yuz, c);
      } catch (e) {
        sorun.not(`${(e as Error).message} İşaretler tabakaya sığacak şekilde kırpıldı.`);
        try {
          sirt = spineMarks(yuz, c, true)
            .map((l) => tabakayaKirp(l, W, H))
            .filter((l): l is IsaretCizgisi => !!l);
        } catch {
          sirt = [];
        }
      }
      let katlama: IsaretCizgisi[] = [];
      try {
        katlama = katlamaIsaretleri(yuz, c);
      } catch (e) {
        sorun.not(`${(e as Error).message} Katlama işaretleri basılmadı.`);
      }
      try {
        serit = colorStripPatches(yuz, c);
      } catch (e) {
        sorun.not(`${(e as Error).message} Şerit basılmadı.`);
      }
      const sirtKalinligi = typeof c.spine?.thickness === 'number' && c.spine.thickness > 0 ? c.spine.thickness : 0.2;
      for (const l of sirt) {
        const ink = spineMarkInk(l.kind, c) ?? [0, 0, 0, 1];
        isaretOps.push(pushGraphicsState(), setLineWidth(sirtKalinligi * K), kValue(ink), ...cizgiOp(l, H), popGraphicsState());
      }
      if (katlama.length) {
        isaretOps.push(pushGraphicsState(), setLineWidth(0.25), kValue([0, 0, 0, 1]), setDashPattern([2, 1.5], 0));
        for (const l of katlama) isaretOps.push(...cizgiOp(l, H));
        isaretOps.push(popGraphicsState());
      }
      if (isaretOps.length) sayfa.pushOperators(...isaretOps.splice(0));
      if (bicakAcik) bicak!.ciz(baglam, sayfa, yuz);
      await eyeMarkCiz('over');
      if (kros.length) {
        isaretOps.push(pushGraphicsState(), setLineWidth(0.25), kValue([0, 0, 0, 1]));
        for (const l of kros) isaretOps.push(...cizgiOp(l, H));
        isaretOps.push(popGraphicsState());
      }
      for (const p of serit) {
        const r = pdfDikdortgen(p, H);
        isaretOps.push(
          pushGraphicsState(),
          setFillingCmykColor(p.ink[0], p.ink[1], p.ink[2], p.ink[3]),
          rectangle(r[0], r[1], r[2] - r[0], r[3] - r[1]),
          fill(),
          popGraphicsState(),
        );
      }
      if (isaretOps.length) sayfa.pushOperators(...isaretOps);
    } else {
      if (bicakAcik) bicak!.ciz(baglam, sayfa, yuz);
      await eyeMarkCiz('over');
    }

    // 4.10 Page number.
    if (sayfaNoFontu) {
      sayfa.drawText(`${yuz.sheet + 1} / ${yuz.back ? 'B' : 'A'}`, {
        x: 8,
        y: 5,
        size: 7,
        font: sayfaNoFontu,
        color: pdfx4 ? grayscale(0.25) : rgb(0.25, 0.25, 0.25),
      });
    }

    // 4.11 Slug.
    if (kunyeFontu && kunyeYuzdeMi(kunye, yuz.back)) {
      const metin = kunyeMetni(kunye, {
        sheet: yuz.sheet + 1,
        sheets: onYuzSayisi,
        back: yuz.back,
        copies: c.copies,
        at: an,
        renkProfili: ciktiProfiliAdi(c.ciktiProfili),
      });
      if (metin) {
        const genislik = kunyeFontu.widthOfTextAtSize(metin, kunye.size) / K;
        const kutu = kunyeKutusu(kunye, genislik);
        if (rectOutsideSheet(kutu, { width: W, height: H })) sorun.not(KUNYE_DISARIDA);
        const seritKutusu = boundingRect(serit);
        if (seritKutusu && rectsOverlap(kutu, seritKutusu)) sorun.not(KUNYE_SERIDE_GELIYOR);
        const tb = c.bleed || 0;
        if (yuz.cells.some((g) => g.page !== null && rectsOverlap(kutu, { x: g.x - tb, y: g.y - tb, w: g.w + 2 * tb, h: g.h + 2 * tb }))) {
          sorun.not(KUNYE_ISE_GELIYOR);
        }
        const n = kunyeYaziNoktasi(kunye, kutu);
        sayfa.drawText(metin, {
          x: n.x * K,
          y: (H - n.y) * K,
          size: kunye.size,
          font: kunyeFontu,
          color: cmyk(0, 0, 0, 1),
          rotate: degrees(-kunye.rotation),
        });
      }
    }

    // 4.12 Job barcode, fronts only.
    if (barkodAcik && !yuz.back && kanca.isBarkodu) {
      const b = kanca.isBarkodu;
      try {
        const kutu = b.kutu(c, yuz);
        const uyari = b.konumUyarisi?.(c, yuz);
        if (uyari) sorun.not(uyari);
        await b.ciz(baglam, sayfa, yuz, b.metin(isNo as string, yuz.sheet + 1), kutu, barkodFontu);
      } catch (e) {
        sorun.not(`İş barkodu basılamadı: ${e instanceof Error ? e.message : String(e)}`);
      }
    }

    // ----- closures over this face -----
    async function eyeMarkCiz(katman: 'under' | 'over'): Promise<void> {
      const flip = effectiveBackFlip(c);
      for (let k = 0; k < eyeMarks.length; k++) {
        const m = eyeMarks[k];
        if (m.faces === 'front' && yuz.back) continue;
        if (m.faces === 'back' && !yuz.back) continue;
        if (kesimDosyasi && m.yalnizBaski) continue;
        const filtre = eyeFiltre[k];
        if (filtre && !filtre.has(yuz.sheet + 1)) continue;
        const mk = kanca.eyeMark?.katman(m) ?? (m.layer === 'under' ? 'under' : 'over');
        if (mk !== katman) continue;
        if (m.x + m.width > W + 0.01 || m.y + m.height > H + 0.01) sorun.not(EYE_MARK_DISARIDA);
        let x = m.x;
        let y = m.y;
        if (yuz.back && c.duplex && (m.faces === undefined || m.faces === 'all')) {
          if (flip === 'horizontal') x = W - x - m.width;
          else if (flip === 'vertical') y = H - y - m.height;
        }
        const r = pdfDikdortgen({ x, y, w: m.width, h: m.height }, H);
        if (m.pdf) {
          let form = eyeFormlari.get('p' + m.pdf);
          if (form === undefined) {
            form = null;
            try {
              const veri = base64Baytlar(m.pdf);
              if (!veri) throw new Error('veri yok');
              const d = await PDFDocument.load(veri);
              gizliKatmanlariIsaretle(d, true);
              const sp = d.getPage(0);
              const kb = kaynakBelge(d, belge);
              form = sayfaFormu(belge, kb, 1, kutuDortlu(etkinKutu(sp, 'CropBox')));
            } catch {
              form = null;
            }
            eyeFormlari.set('p' + m.pdf, form);
          }
          if (!form) {
            sorun.not(`${m.name ?? 'Eye mark'} eye mark PDF olarak gömülemedi; bu işaret basılmadı.`);
            continue;
          }
          const bb = (belge.context.lookup(form) as PDFStream).dict.get(PDFName.of('BBox')) as PDFArray;
          const [bx0, by0, bx1, by1] = [0, 1, 2, 3].map((j) => (bb.get(j) as PDFNumber).asNumber());
          const ad = adlar.xobject(form, 'VQEye');
          sayfa.pushOperators(
            pushGraphicsState(),
            concatTransformationMatrix((r[2] - r[0]) / (bx1 - bx0), 0, 0, (r[3] - r[1]) / (by1 - by0), r[0] - bx0 * ((r[2] - r[0]) / (bx1 - bx0)), r[1] - by0 * ((r[3] - r[1]) / (by1 - by0))),
            drawObject(ad),
            popGraphicsState(),
          );
        } else if (m.png) {
          let ref = eyeFormlari.get('g' + m.png);
          if (ref === undefined) {
            ref = null;
            try {
              const veri = base64Baytlar(m.png);
              if (veri) ref = (await belge.embedPng(veri)).ref;
            } catch {
              ref = null;
            }
            eyeFormlari.set('g' + m.png, ref);
          }
          if (!ref) continue;
          const ad = adlar.xobject(ref, 'VQEye');
          sayfa.pushOperators(
            pushGraphicsState(),
            concatTransformationMatrix(r[2] - r[0], 0, 0, r[3] - r[1], r[0], r[1]),
            drawObject(ad),
            popGraphicsState(),
          );
        }
      }
    }
  }

  async function hucreYerlestir(sayfa: PDFPage, adlar: SayfaAdlari, yuz: TabakaYuzu, g: TabakaGozu): Promise<void> {
    const H = yuz.height;
    const sayfaNo = g.page as number;
    const sp = kaynakKb.belge.getPage(sayfaNo - 1);
    const kp = kaynak.getPage(sayfaNo - 1);
    // 1.-2.
    const anahtar = [
      sayfaNo,
      g.crop ? [g.crop.l, g.crop.t, g.crop.r, g.crop.b].join(',') : '',
      g.bleed ?? '',
      g.medya ? 'm' : '',
    ].join('|') + (g.kaynakTasma !== undefined ? `|k${g.kaynakTasma}` : '');
    if (formlar.get(anahtar) === null) return;
    // 3. Box.
    const medya = kutuDortlu(etkinKutu(sp, 'MediaBox'));
    let secim: Dortlu;
    if (g.crop) secim = icindenKes(medya, g.crop.l, g.crop.b, g.crop.r, g.crop.t);
    else if (g.medya) secim = medya;
    else if (hucreBasina && c.crop !== 'custom') secim = kutuDortlu(etkinKutu(sp, 'TrimBox'));
    else secim = secilenKutu(sp, c.crop, c);
    const kutu = kesis(secim, medya);
    if (!kutu) throw new Error(KIRPMA_KUTUSU_GECERSIZ);
    // 4. The embedded region: the box grown by the wanted bleed, limited by the source's own.
    const tasmaMm = g.bleed ?? c.bleed ?? 0;
    const u = Math.max(0, tasmaMm) * K;
    let kenar = { sol: u, sag: u, alt: u, ust: u };
    if (yamalarAcik) {
      let var_;
      if (g.crop || (c.crop === 'custom' && !g.medya)) var_ = kullanilabilirTasma(kp, 'serbest');
      else if (hucreBasina) {
        const t = Math.max(0, g.kaynakTasma ?? g.bleed ?? c.bleed ?? 0) * K;
        var_ = { sol: t, sag: t, alt: t, ust: t };
      } else var_ = kullanilabilirTasma(kp, c.crop === 'trim' ? 'kutu' : 'yok');
      kenar = { sol: Math.min(u, var_.sol), sag: Math.min(u, var_.sag), alt: Math.min(u, var_.alt), ust: Math.min(u, var_.ust) };
    }
    const bolge: Dortlu = [
      Math.max(medya[0], kutu[0] - kenar.sol),
      Math.max(medya[1], kutu[1] - kenar.alt),
      Math.min(medya[2], kutu[2] + kenar.sag),
      Math.min(medya[3], kutu[3] + kenar.ust),
    ];
    let form = formlar.get(anahtar);
    if (form === undefined) {
      if (isBlankPage(sp)) {
        formlar.set(anahtar, null);
        return;
      }
      form = sayfaFormu(belge, kaynakKb, sayfaNo, bolge);
      formlar.set(anahtar, form);
    }
    // 5. Rotation (counter-clockwise, the PDF sense).
    const bw = kutu[2] - kutu[0];
    const bh = kutu[3] - kutu[1];
    const donmus = (aci: number) => {
      const t = (aci * Math.PI) / 180;
      const cs = Math.abs(Math.cos(t));
      const sn = Math.abs(Math.sin(t));
      return { w: bw * cs + bh * sn, h: bw * sn + bh * cs };
    };
    // 6. Inset.
    const s = Math.min(Math.max(c.contentInset || 0, 0), Math.max(0, Math.min(g.w, g.h) / 2 - 0.01));
    const ic = { x: g.x + s, y: g.y + s, w: g.w - 2 * s, h: g.h - 2 * s };
    const sigdir = (rw: number, rh: number) => Math.min((ic.w * K) / rw, (ic.h * K) / rh);
    let r = mod360(-(g.rotation ?? 0) - (c.contentRotation || 0) - donusAcisi(sp));
    if (c.autoRotate && !hucreBasina) {
      const d0 = donmus(r);
      const d1 = donmus(r + 90);
      if (sigdir(d1.w, d1.h) > sigdir(d0.w, d0.h)) r = mod360(r + 90);
    }
    const d = donmus(r);
    // 7. Scale.
    let k = 1;
    if (hucreBasina) {
      const tb = g.kaynakTasma ?? g.bleed ?? c.bleed ?? 0;
      const ox = ((g.w + 2 * tb) * K) / d.w;
      const oy = ((g.h + 2 * tb) * K) / d.h;
      if (g.fit === 'doldur') k = Math.max(ox, oy);
      else if (g.fit === true) k = Math.min(ox, oy);
    } else {
      const ox = (ic.w * K) / d.w;
      const oy = (ic.h * K) / d.h;
      if (c.scale === 'fit') k = Math.min(ox, oy);
      else if (c.scale === 'fill' || c.scale === 'stretch') k = Math.max(ox, oy);
      else if (c.scale === 'manual') k = (c.scalePercent || 100) / 100;
    }
    // 8. Placement point (mm, then points).
    const serbestW = ic.w - (d.w * k) / K;
    const serbestH = ic.h - (d.h * k) / K;
    const off = positionOffset(c.contentPosition, serbestW, serbestH);
    const pxMm = ic.x + off.x + (d.w * k) / K / 2 + (c.contentX || 0);
    const pyMm = ic.y + off.y + (d.h * k) / K / 2 + (c.contentY || 0);
    const P: [number, number] = [pxMm * K, (H - pyMm) * K];
    // 9. Checks.
    const kenarPayi = c.margin || 0;
    if (
      c.mode !== 'none' &&
      (g.x < kenarPayi - 0.01 || g.y < kenarPayi - 0.01 || g.x + g.w > yuz.width - kenarPayi + 0.01 || g.y + g.h > H - kenarPayi + 0.01)
    ) {
      sorun.hata(onizleme ? YERLESIM_SIGMIYOR_ONIZLEME : YERLESIM_SIGMIYOR);
    }
    const blok = !hucreBasina ? layoutBlock(c) : undefined;
    if (!hucreBasina && !yariBosluk && c.mode === 'multi' && blok && !oval) {
      if ((blok.cols > 1 && (c.gx || 0) + 0.001 < 2 * tasmaMm) || (blok.rows > 1 && (c.gy || 0) + 0.001 < 2 * tasmaMm)) {
        sorun.not(TASMALAR_CAKISIYOR);
      }
    }
    // 10. Clip bleeds.
    const b = Math.max(0, tasmaMm) * K;
    const kirpma = { sol: b, sag: b, alt: b, ust: b };
    if (yariBosluk && !hucreBasina && blok && c.mode !== 'booklet' && c.mode !== 'crossfold') {
      const sutun = g.cell % blok.cols;
      const satir = Math.floor(g.cell / blok.cols);
      const gx = ((c.gx || 0) / 2) * K;
      const gy = ((c.gy || 0) / 2) * K;
      if (sutun > 0) kirpma.sol = Math.min(kirpma.sol, gx);
      if (sutun < blok.cols - 1) kirpma.sag = Math.min(kirpma.sag, gx);
      if (satir > 0) kirpma.ust = Math.min(kirpma.ust, gy);
      if (satir < blok.rows - 1) kirpma.alt = Math.min(kirpma.alt, gy);
    }
    if (hucreBasina || c.mode === 'booklet' || c.mode === 'crossfold') {
      const kitapcik = c.mode === 'booklet';
      const bm = b / K;
      for (const o of yuz.cells) {
        if (o === g || o.page === null) continue;
        const ySira = Math.min(o.y + o.h, g.y + g.h) - Math.max(o.y, g.y) > -bm;
        const xSira = Math.min(o.x + o.w, g.x + g.w) - Math.max(o.x, g.x) > -bm;
        const ocx = o.x + o.w / 2;
        const gcx = g.x + g.w / 2;
        const ocy = o.y + o.h / 2;
        const gcy = g.y + g.h / 2;
        const sinir = (bosluk: number) => ((kitapcik ? bosluk : Math.max(0, bosluk)) / 2) * K;
        if (ySira && ocx < gcx - 0.001) kirpma.sol = Math.min(kirpma.sol, sinir(g.x - (o.x + o.w)));
        if (ySira && ocx > gcx + 0.001) kirpma.sag = Math.min(kirpma.sag, sinir(o.x - (g.x + g.w)));
        if (xSira && ocy < gcy - 0.001) kirpma.ust = Math.min(kirpma.ust, sinir(g.y - (o.y + o.h)));
        if (xSira && ocy > gcy + 0.001) kirpma.alt = Math.min(kirpma.alt, sinir(o.y - (g.y + g.h)));
      }
    }
    const hucre = pdfDikdortgen(g, H);
    const kirp: Dortlu = [hucre[0] - kirpma.sol, hucre[1] - kirpma.alt, hucre[2] + kirpma.sag, hucre[3] + kirpma.ust];
    // 11. Clip, mirror, draw.
    const cos = Math.cos((r * Math.PI) / 180);
    const sin = Math.sin((r * Math.PI) / 180);
    const temiz = (v: number) => (Math.abs(v) < 1e-12 ? 0 : v);
    const donus: Matris = [temiz(cos), temiz(sin), temiz(-sin), temiz(cos), 0, 0];
    const ayna: Matris = c.mirror === 'horizontal' ? [-1, 0, 0, 1, 0, 0] : c.mirror === 'vertical' ? [1, 0, 0, -1, 0, 0] : [1, 0, 0, 1, 0, 0];
    const merkez: [number, number] = [(kutu[0] + kutu[2]) / 2, (kutu[1] + kutu[3]) / 2];
    const M = matrisCarp(
      [1, 0, 0, 1, P[0], P[1]],
      matrisCarp(ayna, matrisCarp(donus, matrisCarp([k, 0, 0, k, 0, 0], [1, 0, 0, 1, -merkez[0], -merkez[1]]))),
    );
    const ad = adlar.xobject(form as PDFRef);
    const yol: PDFOperator[] =
      oval && c.mode === 'multi' && !hucreBasina && bicak?.ovalYol
        ? [] // the die-line area draws the oval path itself
        : [rectangle(kirp[0], kirp[1], kirp[2] - kirp[0], kirp[3] - kirp[1])];
    sayfa.pushOperators(pushGraphicsState(), ...yol, ...(yol.length ? [clip(), endPath()] : []), concatTransformationMatrix(...M), drawObject(ad), popGraphicsState());
    // 12. Record.
    secenek.yerlesimler?.push({ sayfa: sayfaNo, m: [...M], kirp, yukseklik: H });
    // 13. Automatic bleed patches.
    if (yamalarAcik && !oval && Math.abs(r % 90) < 1e-9) {
      const koseler = [
        [bolge[0], bolge[1]],
        [bolge[2], bolge[1]],
        [bolge[0], bolge[3]],
        [bolge[2], bolge[3]],
      ].map(([x, y]) => [M[0] * x + M[2] * y + M[4], M[1] * x + M[3] * y + M[5]]);
      const icerik: Kutu = {
        x0: Math.min(...koseler.map((p) => p[0])),
        y0: Math.min(...koseler.map((p) => p[1])),
        x1: Math.max(...koseler.map((p) => p[0])),
        y1: Math.max(...koseler.map((p) => p[1])),
      };
      const haric = c.mode === 'booklet' || c.mode === 'crossfold' ? bitisikKenarlar(g, yuz.cells) : undefined;
      const yamalar = tasmaSeritleri({
        icerik,
        kesim: { x0: hucre[0], y0: hucre[1], x1: hucre[2], y1: hucre[3] },
        tasmali: { x0: kirp[0], y0: kirp[1], x1: kirp[2], y1: kirp[3] },
        kip: c.otoTasma as 'aynala' | 'uzat',
        haric,
      });
      for (const y of yamalar) {
        sayfa.pushOperators(
          pushGraphicsState(),
          rectangle(y.kirp.x0, y.kirp.y0, y.kirp.x1 - y.kirp.x0, y.kirp.y1 - y.kirp.y0),
          clip(),
          endPath(),
          concatTransformationMatrix(...y.matris),
          concatTransformationMatrix(...M),
          drawObject(ad),
          popGraphicsState(),
        );
      }
    }
  }

  // 5. Text-fit notes of variable data.
  if (vdpAcik && kanca.degiskenVeri) kanca.degiskenVeri.bitir(baglam, vdpDurumu);

  // 6. Metadata.
  belge.setCreator('VelmarQuin');
  belge.setCreationDate(an);
  belge.setModificationDate(an);

  // 7. Source notes.
  const hn = kaynakNotlari.get(kaynak);
  if (hn) {
    let n = 0;
    for (const p of kullanilanSayfalar) n += hn.notlar[p - 1] ?? 0;
    if (n > 0) {
      sorun.not(`PDF'te ${n} yorum/damga var; çıktıya basılmaz. Basılması gerekiyorsa Acrobat'ta "PDF olarak yazdır" ile düzleştirip yeniden ekle.`);
    }
    if (hn.gorunumsuzAlanlar > 0) {
      sorun.not(
        `PDF'te ${hn.gorunumsuzAlanlar} form alanının görünümü yok ve program çizemedi; bu alanlar boş basılır. Acrobat'ta "PDF olarak yazdır" ile düzleştirip yeniden ekle.`,
      );
    }
  }

  // 8. Optional content.
  katmanOzellikleriniKur(belge);
  await belge.flush();

  // 9. Fonts.
  let eksik: string[];
  if (kanca.yaziTipleri) eksik = (await kanca.yaziTipleri(baglam)).eksik;
  else eksik = gomulmemisYaziTipleri(belge);
  if (eksik.length > 0) {
    const ilk5 = eksik.slice(0, 5).join(', ') + (eksik.length > 5 ? ` ve ${eksik.length - 5} tane daha` : '');
    sorun.not(
      `PDF'te gömülmemiş yazı tipi var: ${ilk5}. Matbaada başka yazı tipiyle basılabilir, Türkçe harfler kayabilir. Kaynağı yazı tiplerini gömerek (ya da yazıları eğriye çevirerek) yeniden kaydet.` +
        (pdfx4 ? ' Bu yüzden dosya PDF/X-4 olarak işaretlendi ama tam uyumlu sayılmaz; RIP uyarı verebilir.' : ''),
    );
  }
  // 10.
  ilerleme(yuzler.length, yuzler.length);

  // 11. Preview.
  if (onizleme) {
    if (secenek.ciktiAmaci) ciktiAmaciEkle(belge, secenek.ciktiAmaci, ciktiKosulu(secenek.ciktiAmaci.ad));
    return belge.save();
  }
  // 12.-13.
  if (!kesimDosyasi && secenek.karisimCmyk) kanca.karisimiCmykSabitle?.(belge);
  if (kanca.dosyaBoyutunuKucult) {
    const s = await kanca.dosyaBoyutunuKucult(belge, { kucult: secenek.kucult === true, saydamUyum: !kesimDosyasi && secenek.saydamUyum === true });
    if (s.okunamayanMaske) sorun.not(s.okunamayanMaske);
    if (s.hata) {
      sorun.not(
        `Dijital baskı uyumu uygulanamadı (${s.hata}); saydam resimler kaynaktaki gibi kaydedildi. Saydamlığı tanımayan RIP'te arkaları kutu çıkabilir.`,
      );
    }
    if (s.rapor) secenek.rapor?.(s.rapor);
  }
  // 14.
  if (secenek.ciktiAmaci) ciktiAmaciEkle(belge, secenek.ciktiAmaci, pdfx4 ? ciktiKosulu(secenek.ciktiAmaci.ad) : undefined);
  // 15.
  const tohum = `${secenek.pdfx?.baslik ?? ''}|${an.getTime()}|${istenen.join(',')}|${kesimDosyasi ? 'kesim' : 'baski'}`;
  // 16.
  if (pdfx4) await pdfx4Uygula(belge, { baslik: secenek.pdfx!.baslik, an, tohum });
  // 17.
  return pdfKaydet(belge, tohum, pdfx4);
}


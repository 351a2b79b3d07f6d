// Every output PDF of the program is assembled here from a job's source PDF and its layout: the
// print file, the proof, each split part, the one-face PDFs the previews render and the cut-file
// PDF. The faces come from the sheet builder; this module places the source pages on them with
// their bleed and clipping, draws the marks, page numbers and slug, hands variable data, die lines,
// eye-mark files, the job barcode and fonts to their areas (kancalar.ts), and finishes the file
// (pdfx.ts). One call owns one document; its caches live only for the call.

import {
  PDFDocument,
  PDFName,
  PDFRef,
  StandardFonts,
  clip,
  cmyk,
  concatTransformationMatrix,
  degrees,
  drawObject,
  endPath,
  grayscale,
  popGraphicsState,
  pushGraphicsState,
  rectangle,
  rgb,
  type PDFOperator,
  type PDFPage,
} from 'pdf-lib';
import { MM_BASINA_NOKTA } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  boundingRect,
  ciktiProfiliAdi,
  kunyeAyariniDuzelt,
  kunyeKutusu,
  kunyeMetni,
  kunyeYaziNoktasi,
  kunyeYuzdeMi,
  rectOutsideSheet,
  rectsOverlap,
  type Dikdortgen,
} from '../imposition/isaretler';
import { isNoGecerliMi } from '../imposition/isNo';
import { kullanilabilirTasma } from '../imposition/otoTasmaPdf';
import { hasMixedPageSizes, applyPageOverrides } from '../imposition/sayfaGeometrisi';
import { etkinKutu, isBlankPage, measurePageGeometries } from '../imposition/sayfaOlcumu';
import {
  bitisikKenarlar,
  buildSheetFaces,
  otoTasmaAcikMi,
  tasmaOtomatikMi,
  tasmaSeritleri,
  type TabakaGozu,
  type TabakaYuzu,
} from '../imposition/tabaka';
import type { Birim } from '../imposition/birimler';
import { mod360 } from '../imposition/tabakaTurleri';
import { katmanOzellikleriniKur } from '../sources/katmanlar';
import { kaynakNotlari } from '../sources/kaynakHazirligi';
import { dejavuGom, type DejavuCifti } from './dejavu';
import { simdikiHazirlayici } from './hazirlayici';
import './kancaKayitlari';
import { gomulmemisYaziTipleri } from './gomulmemisYazilar';
import {
  ciktiKancalari,
  type CiktiBaglami,
  type DisaAktarimSecenekleri,
} from './kancalar';
import { dosyaBoyutunuKucult } from '../preflight/boyutKucultme';
import { okunamayanMaskeUyarisi } from '../preflight/saydamlikMetinleri';
import { ciktiAmaciEkle, ciktiKosulu, pdfKaydet, pdfx4Uygula } from './pdfx';
import { hucreYerlesimi, icerikDikdortgeni } from './hucreYerlesimi';
import { EyeMarkCizici } from './eyeMarkCizimi';
import { isaretleriHazirla } from './isaretCizimi';
import { ceyrekMi, donusAcisi, icindenKes, kesis, kutuDortlu, pdfDikdortgen, secilenKutu, type Dortlu } from './kutular';
import { kaynakBelge, SayfaAdlari, sayfaFormu } from './sayfaFormu';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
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
export { EYE_MARK_DISARIDA } from './eyeMarkCizimi';
export const KUNYE_DISARIDA = 'Künye tabakanın dışında kalıyor. Yerini ya da punto ölçüsünü düzelt.';
export const KUNYE_SERIDE_GELIYOR =
  'Künye CMYK ölçüm şeridinin üstüne geliyor; ikisi de okunmaz basılır. Künyeyi ya da şeridi kaydır.';
export const KUNYE_ISE_GELIYOR =
  'Künye işin üzerine geliyor; kesimden sonra kartın üstünde kalır. Künyeyi boş bir kenara taşı ya da kapat.';

/** The preparer of sources (shared cache of prepared documents); replaceable for tests. */
export { hazirlayiciyiAyarla } from './hazirlayici';

// ---------------------------------------------------------------------------------------------
// The assembly

type Yuzler = number | readonly number[] | null | undefined;
type Ilerleme = ((biten: number, toplam: number, asama?: string) => unknown) | null | undefined;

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
  kitaplik?: VarlikKitapligi | null,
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
  // A reporter may answer a promise (one turn of the page's event loop, so a progress bar repaints):
  // the faces wait for it; the hooks' calls need not.
  let sonIlerleme: unknown;
  const ilerleme = (b: number, t: number, a?: string): void => {
    sonIlerleme = ilerlemeBildir?.(b, t, a);
  };
  const kanca = ciktiKancalari();

  // Sources and faces.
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
    birim,
    dejavu: dejavuYukle,
  };

  // Eye marks, variable data, slug and barcode fonts: prepared before the first face.
  const eyeCizici = new EyeMarkCizici(belge, c, sorun, kesimDosyasi);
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
  // The patch source of automatic bleed: the content without the selected cut lines, prepared once
  // per call and only when a patch is needed; none when the content comes without cut lines.
  let yamaKaynagi: Promise<ReturnType<typeof kaynakBelge> | null> | undefined;
  const yamaFormlari = new Map<string, PDFRef>();
  const yamaKaynaginiHazirla = () => {
    yamaKaynagi ??= (async () => {
      const kc = kanca.kesimCizgisizBelge;
      if (!kc || (secenek.icerik && !secenek.icerikKesimli)) return null;
      const sonuc = await kc(secenek.icerik ?? kaynakBaytlari, c);
      if (!sonuc) return null;
      if (sonuc.okunamayan > 0) {
        sorun.not(
          `Otomatik taşma: PDF'teki ${sonuc.okunamayan} içerik akışı okunamadı; kesim çizgisi taşma alanına aynalanmış olabilir. Kesim PDF'ini kontrol et.`,
        );
      }
      return kaynakBelge(sonuc.doc, belge);
    })();
    return yamaKaynagi;
  };
  const kullanilanSayfalar = new Set<number>();

  // The faces.
  for (let i = 0; i < yuzler.length; i++) {
    ilerleme(i, yuzler.length);
    if (sonIlerleme instanceof Promise) await sonIlerleme;
    const yuz: TabakaYuzu = { ...yuzler[i], cells: yuzler[i].cells.map((g) => ({ ...g })) };
    let trim: Dikdortgen | undefined;
    const ilk = yuz.cells.find((g) => g.page !== null);
    if (c.mode === 'none' && c.sourceSize && ilk && ilk.page !== null) {
      const sp = kaynak.getPage(ilk.page - 1);
      if (!hucreBasina) {
        // The face is the chosen box of its page, grown by the bleed the page has around a trim.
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
        // The whole MediaBox of an unturned page: its own TrimBox marks the trim.
        const toplam = mod360((ilk.rotation ?? 0) + (c.contentRotation || 0) + donusAcisi(sp));
        if (toplam === 0 && sp.node.TrimBox()) {
          const m = kutuDortlu(etkinKutu(sp, 'MediaBox'));
          const t = kutuDortlu(etkinKutu(sp, 'TrimBox'));
          trim = { x: (t[0] - m[0]) / K, y: (m[3] - t[3]) / K, w: (t[2] - t[0]) / K, h: (t[3] - t[1]) / K };
        }
      } else {
        // An own-size page grows by its bleed.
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
    // TrimBox only when it is inside the page and smaller than it.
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

    // Eye marks under the pages, the pages, variable data.
    await eyeCizici.ciz(sayfa, adlar, yuz, 'under');
    for (const g of yuz.cells) {
      if (g.page === null) continue;
      kullanilanSayfalar.add(g.page);
      await hucreYerlestir(sayfa, adlar, yuz, g);
    }
    if (vdpAcik && vdpFontlari && kanca.degiskenVeri) {
      for (const g of yuz.cells) {
        if (g.page === null || g.copy === null || g.copy === undefined) continue;
        await kanca.degiskenVeri.ciz(baglam, vdpDurumu, sayfa, yuz, g, vdpFontlari);
      }
    }
    // Marks: spine and fold lines, die lines, eye marks above the pages, crop marks, strip.
    const isaret = kesimDosyasi ? undefined : isaretleriHazirla(yuz, c, sorun);
    if (isaret?.alt.length) sayfa.pushOperators(...isaret.alt);
    if (bicakAcik) bicak!.ciz(baglam, sayfa, yuz);
    await eyeCizici.ciz(sayfa, adlar, yuz, 'over');
    if (isaret?.ust.length) sayfa.pushOperators(...isaret.ust);
    const serit = isaret?.serit ?? [];

    // Page number.
    if (sayfaNoFontu) {
      sayfa.drawText(`${yuz.sheet + 1} / ${yuz.back ? 'B' : 'A'}`, {
        x: 8,
        y: 5,
        size: 7,
        font: sayfaNoFontu,
        color: pdfx4 ? grayscale(0.25) : rgb(0.25, 0.25, 0.25),
      });
    }

    // Slug.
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

    // Job barcode, fronts only.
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

  }

  async function hucreYerlestir(sayfa: PDFPage, adlar: SayfaAdlari, yuz: TabakaYuzu, g: TabakaGozu): Promise<void> {
    const H = yuz.height;
    const sayfaNo = g.page as number;
    const sp = kaynakKb.belge.getPage(sayfaNo - 1);
    const kp = kaynak.getPage(sayfaNo - 1);
    // Cells with the same key share one form; a blank page draws nothing.
    const anahtar = [
      sayfaNo,
      g.crop ? [g.crop.l, g.crop.t, g.crop.r, g.crop.b].join(',') : '',
      g.bleed ?? '',
      g.medya ? 'm' : '',
    ].join('|') + (g.kaynakTasma !== undefined ? `|k${g.kaynakTasma}` : '');
    if (formlar.get(anahtar) === null) return;
    // The box, within the MediaBox.
    const medya = kutuDortlu(etkinKutu(sp, 'MediaBox'));
    let secim: Dortlu;
    if (g.crop) secim = icindenKes(medya, g.crop.l, g.crop.b, g.crop.r, g.crop.t);
    else if (g.medya) secim = medya;
    else if (hucreBasina && c.crop !== 'custom') secim = kutuDortlu(etkinKutu(sp, 'TrimBox'));
    else secim = secilenKutu(sp, c.crop, c);
    const kutu = kesis(secim, medya);
    if (!kutu) throw new Error(KIRPMA_KUTUSU_GECERSIZ);
    // The embedded region: the box grown by the wanted bleed, limited by the source's own.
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
    // Rotation, scale, placement point, checks, clip.
    const y = hucreYerlesimi({ c, yuz, g, kutu, sayfaDonusu: donusAcisi(sp), hucreBasina, yariBosluk, oval });
    const { M, kirp, hucre, r } = y;
    if (y.tabakaDisinda) sorun.hata(onizleme ? YERLESIM_SIGMIYOR_ONIZLEME : YERLESIM_SIGMIYOR);
    if (y.tasmaCakisiyor) sorun.not(TASMALAR_CAKISIYOR);
    const ad = adlar.xobject(form as PDFRef);
    let yol: PDFOperator[] = [rectangle(kirp[0], kirp[1], kirp[2] - kirp[0], kirp[3] - kirp[1])];
    if (oval && c.mode === 'multi' && !hucreBasina && bicak?.ovalYol) {
      // The die line's oval of the trim size, grown by the bleed, centred in the cell.
      const ceyrek = Math.abs(r % 180) === 90;
      const tb = Math.max(0, y.tasmaMm);
      const [w, h] = ceyrek ? [c.h, c.w] : [c.w, c.h];
      const mx = (hucre[0] + hucre[2]) / 2;
      const my = (hucre[1] + hucre[3]) / 2;
      yol = [concatTransformationMatrix(1, 0, 0, 1, mx, my), ...bicak.ovalYol(c, (w + 2 * tb) * K, (h + 2 * tb) * K)];
      sayfa.pushOperators(pushGraphicsState(), ...yol, clip(), endPath(), concatTransformationMatrix(1, 0, 0, 1, -mx, -my), concatTransformationMatrix(...M), drawObject(ad), popGraphicsState());
    } else {
      sayfa.pushOperators(pushGraphicsState(), ...yol, clip(), endPath(), concatTransformationMatrix(...M), drawObject(ad), popGraphicsState());
    }
    // The placement, for the checks that follow the output.
    secenek.yerlesimler?.push({ sayfa: sayfaNo, m: [...M], kirp, yukseklik: H });
    // Automatic bleed patches.
    if (yamalarAcik && !oval && Math.abs(r % 90) < 1e-9) {
      const icerik = icerikDikdortgeni(M, bolge);
      const haric = c.mode === 'booklet' || c.mode === 'crossfold' ? bitisikKenarlar(g, yuz.cells) : undefined;
      const yamalar = tasmaSeritleri({
        icerik,
        kesim: { x0: hucre[0], y0: hucre[1], x1: hucre[2], y1: hucre[3] },
        tasmali: { x0: kirp[0], y0: kirp[1], x1: kirp[2], y1: kirp[3] },
        kip: c.otoTasma as 'aynala' | 'uzat',
        haric,
      });
      let yamaAdi = ad;
      if (yamalar.length > 0) {
        const yk = await yamaKaynaginiHazirla();
        if (yk) {
          let f = yamaFormlari.get(anahtar);
          if (!f) {
            f = sayfaFormu(belge, yk, sayfaNo, bolge);
            yamaFormlari.set(anahtar, f);
          }
          yamaAdi = adlar.xobject(f);
        }
      }
      for (const y of yamalar) {
        sayfa.pushOperators(
          pushGraphicsState(),
          rectangle(y.kirp.x0, y.kirp.y0, y.kirp.x1 - y.kirp.x0, y.kirp.y1 - y.kirp.y0),
          clip(),
          endPath(),
          concatTransformationMatrix(...y.matris),
          concatTransformationMatrix(...M),
          drawObject(yamaAdi),
          popGraphicsState(),
        );
      }
    }
  }

  // Text-fit notes of variable data.
  if (vdpAcik && kanca.degiskenVeri) kanca.degiskenVeri.bitir(baglam, vdpDurumu);

  // Metadata (PDF/X-4 rewrites it).
  belge.setCreator('VelmarQuin');
  belge.setCreationDate(an);
  belge.setModificationDate(an);

  // Notes about what the source holds that does not print.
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

  // Optional content.
  katmanOzellikleriniKur(belge);
  await belge.flush();

  // Fonts: without the font area, whatever is not embedded is still said.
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
  ilerleme(yuzler.length, yuzler.length);

  // A preview ends here.
  if (onizleme) {
    if (secenek.ciktiAmaci) ciktiAmaciEkle(belge, secenek.ciktiAmaci, ciktiKosulu(secenek.ciktiAmaci.ad));
    return belge.save();
  }
  // Blend space and size optimiser.
  if (!kesimDosyasi && secenek.karisimCmyk) kanca.karisimiCmykSabitle?.(belge);
  const rapor = await dosyaBoyutunuKucult(belge, {
    kucult: secenek.kucult === true,
    saydamUyum: !kesimDosyasi && secenek.saydamUyum === true,
    resimIsleriniCalistir: kanca.resimIsleriniCalistir,
  });
  const atlanan = okunamayanMaskeUyarisi(rapor.saydam?.atlanan ?? 0);
  if (atlanan) sorun.not(atlanan);
  if (rapor.saydam?.hata) {
    sorun.not(
      `Dijital baskı uyumu uygulanamadı (${rapor.saydam.hata}); saydam resimler kaynaktaki gibi kaydedildi. Saydamlığı tanımayan RIP'te arkaları kutu çıkabilir.`,
    );
  }
  secenek.rapor?.(rapor);
  // Output intent.
  if (secenek.ciktiAmaci) ciktiAmaciEkle(belge, secenek.ciktiAmaci, pdfx4 ? ciktiKosulu(secenek.ciktiAmaci.ad) : undefined);
  // The seed of the document ID: same title, time, faces and kind give the same ID.
  const tohum = `${secenek.pdfx?.baslik ?? ''}|${an.getTime()}|${istenen.join(',')}|${kesimDosyasi ? 'kesim' : 'baski'}`;
  if (pdfx4) await pdfx4Uygula(belge, { baslik: secenek.pdfx!.baslik, an, tohum });
  return pdfKaydet(belge, tohum, pdfx4);
}


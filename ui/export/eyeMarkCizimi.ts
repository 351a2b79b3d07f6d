// Registration ("eye") marks of cutting machines on one face: which marks a face prints (side,
// sheet filter, layer, cut file), the mirror of an all-faces mark on a duplex back, and the PNG or
// PDF of each mark, embedded once per distinct data for the whole output.

import {
  PDFDocument,
  PDFName,
  PDFNumber,
  concatTransformationMatrix,
  drawObject,
  popGraphicsState,
  pushGraphicsState,
  type PDFArray,
  type PDFPage,
  type PDFRef,
  type PDFStream,
} from 'pdf-lib';
import { effectiveBackFlip, type DuzenAyarlari, type EyeMark } from '../imposition/duzenAyarlari';
import { etkinKutu } from '../imposition/sayfaOlcumu';
import type { TabakaYuzu } from '../imposition/tabaka';
import { gizliKatmanlariIsaretle } from '../sources/katmanlar';
import { kullaniciPngsiniGom } from '../sources/pngCozucu';
import { ciktiKancalari } from './kancalar';
import { kutuDortlu, pdfDikdortgen } from './kutular';
import { base64Baytlar, kaynakBelge, sayfaFormu, type SayfaAdlari } from './sayfaFormu';
import type { SorunToplayici } from './sorunlar';

export const EYE_MARK_DISARIDA = 'Eye mark tabaka dışına taşıyor. Konumunu veya ölçüsünü düzelt.';

export class EyeMarkCizici {
  private readonly isaretler: EyeMark[];
  private readonly filtreler: (Set<number> | null)[];
  private readonly gomulu = new Map<string, PDFRef | null>();

  constructor(
    private readonly belge: PDFDocument,
    private readonly c: DuzenAyarlari,
    private readonly sorun: SorunToplayici,
    private readonly kesimDosyasi: boolean,
  ) {
    this.isaretler = c.mode === 'none' || !Array.isArray(c.eyeMarks) ? [] : c.eyeMarks;
    const k = ciktiKancalari().eyeMark;
    this.filtreler = this.isaretler.map((m) => k?.tabakaListesiniCoz((m as { sheets?: unknown }).sheets) ?? null);
  }

  /** Draws the marks of one layer on the face. */
  async ciz(sayfa: PDFPage, adlar: SayfaAdlari, yuz: TabakaYuzu, katman: 'under' | 'over'): Promise<void> {
    const { c, belge, sorun } = this;
    const W = yuz.width;
    const H = yuz.height;
    const kanca = ciktiKancalari().eyeMark;
    const flip = effectiveBackFlip(c);
    for (let k = 0; k < this.isaretler.length; k++) {
      const m = this.isaretler[k];
      if (m.faces === 'front' && yuz.back) continue;
      if (m.faces === 'back' && !yuz.back) continue;
      if (this.kesimDosyasi && m.yalnizBaski) continue;
      const filtre = this.filtreler[k];
      if (filtre && !filtre.has(yuz.sheet + 1)) continue;
      const mk = kanca?.katman(m) ?? (m.layer === 'under' ? 'under' : 'over');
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
        const form = await this.pdfFormu(m.pdf);
        if (!form) {
          sorun.not(`${m.name ?? 'Eye mark'} eye mark PDF olarak gömülemedi; bu işaret basılmadı.`);
          continue;
        }
        const bb = (belge.context.lookup(form) as PDFStream).dict.get(PDFName.of('BBox')) as PDFArray;
        const [bx0, by0, bx1, by1] = [0, 1, 2, 3].map((j) => (bb.get(j) as PDFNumber).asNumber());
        const sx = (r[2] - r[0]) / (bx1 - bx0);
        const sy = (r[3] - r[1]) / (by1 - by0);
        const ad = adlar.xobject(form, 'VQEye');
        sayfa.pushOperators(
          pushGraphicsState(),
          concatTransformationMatrix(sx, 0, 0, sy, r[0] - bx0 * sx, r[1] - by0 * sy),
          drawObject(ad),
          popGraphicsState(),
        );
      } else if (m.png) {
        const ref = await this.pngResmi(m.png);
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

  /** The first page of a mark's PDF, its hidden layers marked; null when it cannot be loaded. */
  private async pdfFormu(veri: string): Promise<PDFRef | null> {
    const anahtar = 'p' + veri;
    let form = this.gomulu.get(anahtar);
    if (form !== undefined) return form;
    try {
      const b = base64Baytlar(veri);
      if (!b) throw new Error('veri yok');
      const d = await PDFDocument.load(b);
      gizliKatmanlariIsaretle(d, true);
      form = sayfaFormu(this.belge, kaynakBelge(d, this.belge), 1, kutuDortlu(etkinKutu(d.getPage(0), 'CropBox')));
    } catch {
      form = null;
    }
    this.gomulu.set(anahtar, form);
    return form;
  }

  private async pngResmi(veri: string): Promise<PDFRef | null> {
    const anahtar = 'g' + veri;
    let ref = this.gomulu.get(anahtar);
    if (ref !== undefined) return ref;
    try {
      const b = base64Baytlar(veri);
      // A PNG from the preferences may be damaged like any other: checked, and decoded in a worker.
      ref = b ? (await kullaniciPngsiniGom(this.belge, b)).ref : null;
    } catch {
      ref = null;
    }
    this.gomulu.set(anahtar, ref);
    return ref;
  }
}

// A fake host store and WebView2 script object for the page's store tests: the store commands
// keep files in memory with the host's order and size checks (one partial file per upload id, as
// the host keeps them), and shared buffers are plain ArrayBuffers announced by a
// "sharedbufferreceived" event.

import type { DiskCagrisi, KomutSecenekleri } from '../depoTurleri';
import type { PaylasimliTamponOlayi, WebviewNesnesi } from '../paylasimliTampon';

export interface KayitliCagri {
  komut: string;
  argumanlar?: Record<string, unknown> | Uint8Array;
  basliklar?: Record<string, string>;
}

export type TamponKipi = 'ver' | 'null' | 'hata' | 'sessiz' | 'getBufferAtar';

export class SahteWebview implements WebviewNesnesi {
  dinleyiciler = new Set<(o: PaylasimliTamponOlayi) => void>();
  birakilan: ArrayBuffer[] = [];
  addEventListener(tur: string, f: (o: PaylasimliTamponOlayi) => void) {
    if (tur === 'sharedbufferreceived') this.dinleyiciler.add(f);
  }
  removeEventListener(tur: string, f: (o: PaylasimliTamponOlayi) => void) {
    if (tur === 'sharedbufferreceived') this.dinleyiciler.delete(f);
  }
  releaseBuffer(b: ArrayBuffer) {
    this.birakilan.push(b);
  }
  yay(olay: PaylasimliTamponOlayi) {
    for (const f of [...this.dinleyiciler]) f(olay);
  }
}

export class SahteHost {
  tamam = new Map<string, Uint8Array>();
  yarim = new Map<string, Uint8Array[]>();
  cagrilar: KayitliCagri[] = [];
  tamponKipi: TamponKipi = 'ver';
  tamponlar = new Map<number, ArrayBuffer>();
  sonrakiNo = 1;
  /** Answers "TAMPON_YOK" to the n-th buffer write from now on (once). */
  tamponYokSirasi: number | null = null;
  private tamponYazimi = 0;

  constructor(public webview: SahteWebview = new SahteWebview()) {}

  /** Bytes written of one upload (its pieces may have come in any order). */
  private uzunluk(k: string) {
    return (this.yarim.get(k) ?? []).reduce((t, p) => t + p.length, 0);
  }

  /** The key of one upload's partial file. */
  static anahtar(kimlik: unknown, yukleme: unknown): string {
    if (typeof yukleme !== 'string' || yukleme === '') throw new Error('Geçersiz yükleme kimliği.');
    return `${String(kimlik)}/${yukleme}`;
  }

  /**
   * Raw pieces wait here before they are written, when set: a test answers them in the order it
   * chooses (`konum` is the piece's position). A rejection is the piece's failure.
   */
  hamBekletici: ((konum: number) => Promise<void>) | null = null;
  /** The largest number of raw pieces that were being written at once. */
  enCokYoldaki = 0;
  private yoldaki = 0;

  // As the host does: a first piece starts the upload; a later one is written at its position,
  // refused when the upload was never started or the bytes were written before.
  private ekle(anahtar: string, konum: number, parca: Uint8Array) {
    if (konum === 0) {
      this.yarim.set(anahtar, []);
      this.konumlar.set(anahtar, []);
    }
    const mevcut = this.yarim.get(anahtar);
    const konumlar = this.konumlar.get(anahtar);
    const son = konum + parca.length;
    const cakisir = konumlar?.some((k, i) => parca.length > 0 && k < son && konum < k + mevcut![i].length);
    if (!mevcut || !konumlar || cakisir) throw new Error('PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.');
    mevcut.push(parca.slice());
    konumlar.push(konum);
    return son;
  }
  private konumlar = new Map<string, number[]>();

  private async hamYaz(anahtar: string, konum: number, parca: Uint8Array) {
    this.yoldaki++;
    this.enCokYoldaki = Math.max(this.enCokYoldaki, this.yoldaki);
    try {
      // The body is taken as it was sent, before the wait (the web engine copies it at once).
      const alinan = parca.slice();
      if (this.hamBekletici) await this.hamBekletici(konum);
      return this.ekle(anahtar, konum, alinan);
    } finally {
      this.yoldaki--;
    }
  }

  /** The upload's bytes when they are one run from 0, else null. */
  private birlestir(k: string): Uint8Array | null {
    const parcalar = this.yarim.get(k) ?? [];
    const konumlar = this.konumlar.get(k) ?? [];
    const sira = parcalar.map((p, i) => ({ p, k: konumlar[i] })).sort((a, b) => a.k - b.k);
    const tum = new Uint8Array(this.uzunluk(k));
    let i = 0;
    for (const { p, k: bas } of sira) {
      if (bas !== i) return null;
      tum.set(p, i);
      i += p.length;
    }
    return tum;
  }

  cagri: DiskCagrisi = async (komut, argumanlar, secenekler?: KomutSecenekleri) => {
    this.cagrilar.push({ komut, argumanlar, basliklar: secenekler?.headers });
    const a = (argumanlar ?? {}) as Record<string, unknown>;
    switch (komut) {
      case 'kaynak_depo_bilgi':
        return { surum: 1, bosAlan: null };
      case 'kaynak_yaz': {
        const h = secenekler?.headers ?? {};
        return this.hamYaz(SahteHost.anahtar(h['x-kimlik'], h['x-yukleme']), Number(h['x-konum']), argumanlar as Uint8Array);
      }
      case 'kaynak_tampon_ac':
        return this.tamponAc(a.boy as number);
      case 'kaynak_yaz_tampon': {
        this.tamponYazimi++;
        const b = this.tamponlar.get(a.tampon as number);
        if (!b || this.tamponYazimi === this.tamponYokSirasi) {
          this.tamponlar.delete(a.tampon as number);
          throw new Error('TAMPON_YOK');
        }
        return this.ekle(SahteHost.anahtar(a.kimlik, a.yukleme), a.konum as number, new Uint8Array(b, 0, a.uzunluk as number));
      }
      case 'kaynak_tampon_kapat':
        this.tamponlar.delete(a.tampon as number);
        return null;
      case 'kaynak_bitir': {
        const k = SahteHost.anahtar(a.kimlik, a.yukleme);
        const parcalar = this.yarim.get(k);
        if (!parcalar) throw new Error('PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.');
        const n = this.uzunluk(k);
        const tum = this.birlestir(k);
        this.yarim.delete(k);
        this.konumlar.delete(k);
        if (n !== a.boyut || !tum) throw new Error(`PDF diske eksik yazıldı (${n} / ${a.boyut} bayt); dosyayı yeniden ekle.`);
        this.tamam.set(a.kimlik as string, tum);
        return null;
      }
      case 'kaynak_iptal':
        this.yarim.delete(SahteHost.anahtar(a.kimlik, a.yukleme));
        return null;
      case 'kaynak_oku': {
        const d = this.tamam.get(a.kimlik as string);
        if (!d) throw new Error("PDF diskten okunamadı: PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.");
        const bas = a.baslangic as number;
        return d.slice(bas, bas + (a.uzunluk as number)).buffer;
      }
      case 'kaynak_boyut':
        return this.tamam.get(a.kimlik as string)?.length ?? null;
      case 'kaynak_sil':
        this.tamam.delete(a.kimlik as string);
        for (const k of [...this.yarim.keys()]) if (k.startsWith(`${String(a.kimlik)}/`)) this.yarim.delete(k);
        return null;
      case 'kaynak_kopyala': {
        const d = this.tamam.get(a.kaynak as string);
        if (!d) throw new Error("PDF kopyalanamadı: PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.");
        this.tamam.set(a.hedef as string, d.slice());
        return null;
      }
    }
    throw new Error(`Command ${komut} not found`);
  };

  private async tamponAc(boy: number): Promise<number | null> {
    switch (this.tamponKipi) {
      case 'null':
        return null;
      case 'hata':
        throw new Error('TAMPON_YOK');
      case 'sessiz':
        return new Promise<number | null>(() => undefined); // the UI thread never answers
      default: {
        const no = this.sonrakiNo++;
        const b = new ArrayBuffer(boy);
        this.tamponlar.set(no, b);
        const atar = this.tamponKipi === 'getBufferAtar';
        // The event reaches the page before the command's answer.
        this.webview.yay({
          additionalData: { velmarquinTampon: no },
          getBuffer: () => {
            if (atar) throw new Error('gone');
            return b;
          },
        });
        return no;
      }
    }
  }

  /** The commands called, in order, without their arguments. */
  komutlar(): string[] {
    return this.cagrilar.map((c) => c.komut);
  }
}

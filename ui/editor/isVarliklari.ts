// The job's asset library: the variable-data images and the uploaded fonts, read from storage when
// the job opens, added from files, cleared, and counted by a revision that previews and variable
// data follow. Storage and file reading are the variable-data room's (through the neighbour door).

import { varlikAnahtari, VarlikKitapligi, type Varlik } from '../sources/varlikKitapligi';
import { kayitHatasiMetni } from './kayitHatalari';
import { YUKLU_YAZI_TIPI_ONEKI, type KomsuHizmetler } from './komsuHizmetler';

type Hizmetler = Pick<
  KomsuHizmetler,
  'isGorselleriniOku' | 'isGorselleriniYaz' | 'isGorselleriniSil' | 'vdpGorselleriniOku' | 'yaziTipiBiciminiDenetle' | 'yuklenenYaziTipiniDenetle'
>;

function ayniBaytlar(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** The one error text for new images that replaced library images of the same name. */
export function ayniAdliGorselMetni(adlar: readonly string[]): string | undefined {
  if (adlar.length === 0) return undefined;
  const ilk = adlar.slice(0, 3).join(', ');
  const fazla = adlar.length > 3 ? ` ve ${adlar.length - 3} görsel daha` : '';
  return `${ilk}${fazla}: kitaplıkta aynı adlı başka bir görsel vardı, yenisi onun yerine geçti.`;
}

export class IsVarliklari {
  readonly kitaplik = new VarlikKitapligi();
  private revizyon = 0;
  private kapali = false;

  constructor(
    private readonly isId: string,
    private readonly h: () => Hizmetler,
    private readonly degisti: (revizyon: number) => void,
    private readonly bildir: (metin: string) => void,
  ) {}

  get rev(): number {
    return this.revizyon;
  }

  private artir(): void {
    this.revizyon++;
    this.degisti(this.revizyon);
  }

  /** The stored assets of the job (failures ignored). */
  async yukle(): Promise<void> {
    try {
      const liste = await this.h().isGorselleriniOku(this.isId);
      if (this.kapali) return;
      for (const v of liste) this.kitaplik.add(v);
      this.artir();
    } catch {
      // the job works on without its stored images
    }
  }

  kapat(): void {
    this.kapali = true;
  }

  /** Adds image files; answers the error texts for the data panel. */
  async gorselleriEkle(dosyalar: readonly File[], ilerleme?: (bitti: number, toplam: number) => void): Promise<string[]> {
    const r = await this.h().vdpGorselleriniOku(dosyalar, ilerleme);
    const hatalar = [...r.errors];
    const degisen = r.assets.filter((v) => {
      const eski = this.kitaplik.byKey.get(varlikAnahtari(v.key));
      return eski !== undefined && !ayniBaytlar(eski.bytes, v.bytes);
    });
    const metin = ayniAdliGorselMetni(degisen.map((v) => v.name));
    if (metin) hatalar.push(metin);
    for (const v of r.assets) this.kitaplik.add(v);
    for (const { ad, sebep } of r.reddedilen) this.kitaplik.reddet(ad, sebep);
    this.artir();
    try {
      await this.h().isGorselleriniYaz(this.isId, r.assets);
    } catch (hata) {
      hatalar.push(`Görseller bu oturumda kullanılıyor ama kaydedilemedi: ${kayitHatasiMetni(hata, 'gorsel')}`);
    }
    return hatalar;
  }

  /** Empties the images; the fonts stay (stored again). */
  async gorselleriTemizle(): Promise<void> {
    const yazilar = this.kitaplik.yaziTipleri();
    this.kitaplik.clear();
    for (const y of yazilar) this.kitaplik.add(y);
    this.artir();
    try {
      await this.h().isGorselleriniSil(this.isId);
      await this.h().isGorselleriniYaz(this.isId, yazilar);
    } catch {
      // the library in memory is what counts for this session
    }
  }

  /** Adds a font file after its checks: the font id to use, or the reason it was refused. */
  async yaziTipiEkle(ad: string, bytes: Uint8Array): Promise<{ font: string } | { hata: string }> {
    const h = this.h();
    const bicim = h.yaziTipiBiciminiDenetle(bytes);
    if (!bicim.ok) return { hata: bicim.sebep };
    const denetim = h.yuklenenYaziTipiniDenetle(bytes);
    if ('hata' in denetim) return { hata: denetim.hata };
    const varlik: Varlik = { key: varlikAnahtari(ad), name: denetim.ad, kind: 'font', bytes };
    this.kitaplik.add(varlik);
    this.artir();
    try {
      await h.isGorselleriniYaz(this.isId, [varlik]);
    } catch (hata) {
      this.bildir(`Yazı tipi bu oturumda kullanılıyor ama kaydedilemedi: ${kayitHatasiMetni(hata, 'gorsel')}`);
    }
    return { font: YUKLU_YAZI_TIPI_ONEKI + varlik.key };
  }
}

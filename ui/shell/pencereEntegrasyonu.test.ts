import { describe, expect, it, vi } from 'vitest';
import {
  KAPANMA_ISTEGI_OLAYI,
  masaustuPencereArayuzu,
  PencereEntegrasyonu,
  type PencereArayuzu,
  type SayfaOrtami,
} from './pencereEntegrasyonu';

const bekle = () => new Promise((r) => setTimeout(r, 0));

function sahtePencere() {
  const cagrilar: string[] = [];
  let isleyici: (() => Promise<boolean>) | null = null;
  let kurulum: (() => void) | null = null;
  const p: PencereArayuzu = {
    yakinlastir: async (o) => void cagrilar.push(`zoom ${o}`),
    basligiAyarla: async (b) => void cagrilar.push(`baslik ${b}`),
    ilerleme: async (d) => void cagrilar.push(`ilerleme ${JSON.stringify(d)}`),
    dikkatIste: async () => void cagrilar.push('dikkat'),
    kapanmaIstegiDinle: (f) =>
      new Promise((coz) => {
        cagrilar.push('dinle');
        kurulum = () => {
          isleyici = f;
          coz(() => {
            cagrilar.push('birak');
            isleyici = null;
          });
        };
      }),
  };
  return { p, cagrilar, isleyici: () => isleyici, kur: () => kurulum?.() };
}

function ortam(masaustu: boolean, p: PencereArayuzu, odak = true): SayfaOrtami & { olaylar: EventTarget } {
  return {
    masaustu,
    pencere: async () => p,
    belge: { title: '', hasFocus: () => odak },
    olaylar: new EventTarget(),
  };
}

describe('window integration', () => {
  it('sends a title once per change and sets the document title everywhere', async () => {
    const s = sahtePencere();
    const o = ortam(true, s.p);
    const e = new PencereEntegrasyonu(o);
    e.basligiAyarla('a.pdf');
    e.basligiAyarla('a.pdf');
    e.basligiAyarla(null);
    await bekle();
    expect(s.cagrilar).toEqual(['baslik a.pdf — VelmarQuin', 'baslik VelmarQuin']);
    expect(o.belge.title).toBe('VelmarQuin');
    const disari = ortam(false, s.p);
    new PencereEntegrasyonu(disari).basligiAyarla('b.pdf');
    expect(disari.belge.title).toBe('b.pdf — VelmarQuin');
  });

  it('zooms only on a change, progress rounds and clamps, attention only in the background', async () => {
    const s = sahtePencere();
    const e = new PencereEntegrasyonu(ortam(true, s.p, false));
    e.yakinligiBaslat(100);
    await e.arayuzYakinlastir(100);
    await e.arayuzYakinlastir(130);
    await e.arayuzYakinlastir(130);
    e.gorevCubuguIlerlemesi(0.374);
    e.gorevCubuguIlerlemesi(2);
    e.gorevCubuguIlerlemesi(null);
    e.dikkatIste();
    new PencereEntegrasyonu(ortam(true, s.p, true)).dikkatIste();
    await bekle();
    expect(s.cagrilar).toEqual([
      'zoom 1.3',
      'ilerleme {"status":"normal","progress":37}',
      'ilerleme {"status":"normal","progress":100}',
      'ilerleme {"status":"none"}',
      'dikkat',
    ]);
  });

  it('arming, disarming and arming again while installing leaves one handler, armed', async () => {
    const s = sahtePencere();
    const e = new PencereEntegrasyonu(ortam(true, s.p));
    const sor = vi.fn(async () => false);
    e.kapanisKorumasiKur(true, sor);
    e.kapanisKorumasiKur(false, sor);
    e.kapanisKorumasiKur(true, sor);
    await bekle();
    s.kur();
    await bekle();
    expect(s.cagrilar).toEqual(['dinle']);
    expect(e.korumaKurulu).toBe(true);
    expect(await s.isleyici()!()).toBe(false);
    expect(sor).toHaveBeenCalledTimes(1);
    e.kapanisKorumasiKur(false, sor);
    expect(s.cagrilar).toEqual(['dinle', 'birak']);
  });

  it('a host that refuses the guard is asked once per arming, not again and again', async () => {
    let dinle = 0;
    const p: PencereArayuzu = {
      ...sahtePencere().p,
      kapanmaIstegiDinle: async () => {
        dinle++;
        throw new Error('Command plugin:event|listen not found');
      },
    };
    const e = new PencereEntegrasyonu(ortam(true, p));
    const sor = async () => true;
    e.kapanisKorumasiKur(true, sor);
    for (let i = 0; i < 20; i++) await bekle();
    expect(dinle).toBe(1);
    expect(e.korumaKurulu).toBe(false);
    e.kapanisKorumasiKur(false, sor);
    e.kapanisKorumasiKur(true, sor);
    for (let i = 0; i < 20; i++) await bekle();
    expect(dinle).toBe(2);
  });

  it('a failing question lets the window close', async () => {
    const s = sahtePencere();
    const e = new PencereEntegrasyonu(ortam(true, s.p));
    e.kapanisKorumasiKur(true, async () => {
      throw new Error('dialog gone');
    });
    await bekle();
    s.kur();
    await bekle();
    expect(await s.isleyici()!()).toBe(true);
  });

  it('outside the host uses the leave-page question', () => {
    const o = ortam(false, sahtePencere().p);
    const e = new PencereEntegrasyonu(o);
    e.kapanisKorumasiKur(true, async () => true);
    const olay = new Event('beforeunload', { cancelable: true });
    o.olaylar.dispatchEvent(olay);
    expect(olay.defaultPrevented).toBe(true);
    e.kapanisKorumasiKur(false, async () => true);
    const ikinci = new Event('beforeunload', { cancelable: true });
    o.olaylar.dispatchEvent(ikinci);
    expect(ikinci.defaultPrevented).toBe(false);
  });
});

describe('the host\'s window facilities', () => {
  it('maps the operations onto the facility names and closes when the page agrees', async () => {
    const cagrilar: [string, unknown][] = [];
    const cagir = async (ad: string, govde: Record<string, unknown>) => {
      cagrilar.push([ad, govde]);
      return ad === 'plugin:event|listen' ? 7 : null;
    };
    const pencere = new EventTarget();
    const p = masaustuPencereArayuzu(cagir, pencere);
    await p.basligiAyarla('x');
    await p.dikkatIste();
    const cevaplar = [false, true];
    const birak = await p.kapanmaIstegiDinle(async () => cevaplar.shift()!);
    const istek = () => {
      const olay = new CustomEvent(KAPANMA_ISTEGI_OLAYI, { cancelable: true, detail: { id: 7 } });
      pencere.dispatchEvent(olay);
      return olay.defaultPrevented;
    };
    expect(istek()).toBe(true); // the page takes the request: the host waits for it
    await bekle();
    expect(cagrilar.map((c) => c[0])).not.toContain('plugin:window|destroy');
    istek();
    await bekle();
    expect(cagrilar.map((c) => c[0])).toContain('plugin:window|destroy');
    birak();
    expect(istek()).toBe(false);
    expect(cagrilar.at(-1)).toEqual(['plugin:event|unlisten', { event: 'velmarquin://close-requested', eventId: 7 }]);
    expect(cagrilar.slice(0, 2)).toEqual([
      ['plugin:window|set_title', { value: 'x' }],
      ['plugin:window|request_user_attention', { value: 'informational' }],
    ]);
  });
});

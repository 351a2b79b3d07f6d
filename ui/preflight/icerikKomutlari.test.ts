import { describe, expect, it } from 'vitest';

import { icerikAkislariniBirlestir, pdfAdiniCoz } from './baytSiniflari';
import {
  adOgesiMi,
  icerikKomutlari,
  kisaMetin,
  sayiOku,
  sozlukOgesiMi,
  yaziIslemleriniTara,
  type IcerikOgesi,
  type YaziIslemi,
} from './icerikKomutlari';
import { yaziIslemleriniTamOkuyucuylaTara } from './sinama/tamYaziIslemleri';
import { icerikKaynaklariniTara } from './kaynakTaramasi';

const b = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

/** Operands in a readable form: names "/X", strings "()", dictionaries as plain objects. */
function oku(o: IcerikOgesi): unknown {
  if (Array.isArray(o)) return o.map(oku);
  if (adOgesiMi(o)) return '/' + o.ad;
  if (sozlukOgesiMi(o)) return Object.fromEntries([...o.sozluk].map(([k, v]) => [k, oku(v)]));
  if (typeof o === 'object' && o !== null) return '()';
  return o;
}

function komutlar(s: string) {
  return icerikKomutlari(b(s)).map((k) => ({ op: k.op, args: k.args.map(oku), bas: k.bas, son: k.son }));
}

// An inline image whose binary data hold " EI " in the middle.
const ikili = '\x00\x01 EI \x02';

describe('icerikKomutlari', () => {
  it.each([
    ['', []],
    ['q 1 0 0 1 50 50 cm', [{ op: 'q', args: [], bas: 0, son: 1 }, { op: 'cm', args: [1, 0, 0, 1, 50, 50], bas: 2, son: 18 }]],
    ['[(a) 120 (b)] TJ', [{ op: 'TJ', args: [['()', 120, '()']], bas: 0, son: 16 }]],
    ['/F1 12 Tf', [{ op: 'Tf', args: ['/F1', 12], bas: 0, son: 9 }]],
    ['12 /F1 Tf', [{ op: 'Tf', args: [12, '/F1'], bas: 0, son: 9 }]],
    ['1.2.3 w', [{ op: 'w', args: [1.2], bas: 0, son: 7 }]],
    ['12abc +-3 . w', [{ op: '.', args: [12, -3], bas: 0, son: 11 }, { op: 'w', args: [], bas: 12, son: 13 }]],
    ['/OC <</MCID 3 /Ad (x) 5 6>> BDC', [{ op: 'BDC', args: ['/OC', { MCID: 3, Ad: '()' }], bas: 0, son: 31 }]],
    ['/OC <</MCID 3 EMC', [{ op: 'EMC', args: ['/OC'], bas: 0, son: 17 }]],
    ['<</A 1>> BDC', [{ op: 'BDC', args: [{ A: 1 }], bas: 0, son: 12 }]],
    ['true false null <0a> (a(b)\\)) % not: 9 m\nd0', [{ op: 'd0', args: [true, false, null, '()', '()'], bas: 0, son: 43 }]],
    ['/PANTONE#20485#20C cs', [{ op: 'cs', args: ['/PANTONE#20485#20C'], bas: 0, son: 21 }]],
    ['1 2 (open', []],
    // Inline images: the stated length wins over an "EI" inside the data.
    [`q BI /W 7 /H 1 /L 7 ID ${ikili} EI Q`, [
      { op: 'q', args: [], bas: 0, son: 1 },
      { op: 'BI', args: [{ W: 7, H: 1, L: 7 }], bas: 2, son: 33 },
      { op: 'Q', args: [], bas: 34, son: 35 },
    ]],
    // Without a length the first "EI" that whitespace precedes ends it; one glued to data does not.
    ['/X BI /W 2 /H 1 /CS /G /BPC 8 ID \x00EI\x01 EI Q', [
      { op: 'BI', args: [{ W: 2, H: 1, CS: '/G', BPC: 8 }], bas: 0, son: 40 },
      { op: 'Q', args: [], bas: 41, son: 42 },
    ]],
    // Without an "EI" the image runs to the end.
    ['BI /W 2 /H 1 /F [/AHx] /D [1 0] ID 00ff\n', [
      { op: 'BI', args: [{ W: 2, H: 1, F: ['/AHx'], D: [1, 0] }], bas: 0, son: 40 },
    ]],
    ['BI /W 1 /H 1 ID \xffEIx', [{ op: 'BI', args: [{ W: 1, H: 1 }], bas: 0, son: 20 }]],
  ] as const)('%j', (icerik, beklenen) => {
    expect(komutlar(icerik)).toEqual(beklenen);
  });

  it('reproduces every operation from its byte range followed by a line feed', () => {
    const icerik = b(
      '%head\nq 0.5 0 0 0.5 10 20 cm /GS1 gs [(A) -20 (B)] TJ\r/Tag <</MCID 0>> BDC ' +
        `BI /W 7 /H 1 /L 7 ID ${ikili} EI EMC Q 1 2 3 /X << /Y [1 2] >> BDC 3 << ] 4 m ) (z) Tj\n`,
    );
    const ilk = icerikKomutlari(icerik);
    const parcalar = ilk.map((k) => icerik.subarray(k.bas, k.son));
    const ikinci = icerikKomutlari(icerikAkislariniBirlestir(parcalar));
    const yalin = (l: typeof ilk) => l.map((k) => ({ op: k.op, args: k.args.map(oku) }));
    expect(yalin(ikinci)).toEqual(yalin(ilk));
    expect(ilk.map((k) => k.op)).toEqual(['q', 'cm', 'gs', 'TJ', 'BDC', 'BI', 'EMC', 'Q', 'BDC', 'm', 'Tj']);
  });
});

describe('sayiOku', () => {
  // What a number is read as: the double `parseFloat` gives for its digits, signs applied.
  const metinden = (s: string) => {
    const m = /^([+-]*)(\d*\.?\d*)/.exec(s)!;
    const d = Number.parseFloat(m[2]);
    return m[1].includes('-') ? -d : d;
  };
  it.each([
    '0', '-0', '5.', '.5', '-.5', '+-7', '00.50', '0.1', '0.3', '3.14159265358979', '0.000000000000001',
    '123456789012345', '999999999999999', '1234567890123456', '9007199254740993', '999999999999999.9',
    '12.345678901234567890', '1.5e3', '4..2',
  ])('%s', (s) => {
    expect(Object.is(sayiOku(b(s), 0, s.length), metinden(s))).toBe(true);
  });

  it('reads 20,000 generated decimals as parseFloat does', () => {
    let x = 11;
    const rastgele = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32;
    for (let t = 0; t < 20_000; t++) {
      const rakam = 1 + Math.floor(rastgele() * 18);
      let s = rastgele() < 0.3 ? '-' : '';
      const nokta = Math.floor(rastgele() * (rakam + 1));
      for (let i = 0; i < rakam; i++) s += (i === nokta && rastgele() < 0.8 ? '.' : '') + Math.floor(rastgele() * 10);
      expect(Object.is(sayiOku(b(s), 0, s.length), metinden(s)), s).toBe(true);
    }
  });

  it('leaves runs without a digit alone', () => {
    expect(sayiOku(b('.'), 0, 1)).toBeUndefined();
    expect(sayiOku(b('-+'), 0, 2)).toBeUndefined();
  });
});

describe('kisaMetin', () => {
  it('gives the Latin-1 text of any run, short or long', () => {
    const v = b('q/F1 Tf\xffé BDC /Uzun.Ad#20');
    for (const [bas, son] of [[0, 1], [1, 4], [5, 7], [7, 9], [10, 13], [14, 26], [3, 3]]) {
      let beklenen = '';
      for (let i = bas; i < son; i++) beklenen += String.fromCharCode(v[i]);
      expect(kisaMetin(v, bas, son)).toBe(beklenen);
    }
    // Runs of other lengths that share the same bytes stay apart.
    expect(kisaMetin(b('\x00A'), 0, 2)).toBe('\x00A');
    expect(kisaMetin(b('A'), 0, 1)).toBe('A');
  });
});

describe('malformed content', () => {
  it('never throws, and byte ranges reproduce the operations of jumbled tokens too', () => {
    const parcalar = ['q', '1', '-2.5', '/A', '(x)', '(a(b)', ')', '<0a>', '<<', '>>', '[', ']', '{', '%c\n', 'BI', 'ID', 'EI', '\n', 'Tj', '/L', '3', '\x00', '\xff', 'true', '<', '>'];
    let x = 7;
    const rastgele = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32;
    const yalin = (l: ReturnType<typeof icerikKomutlari>) => JSON.stringify(l.map((k) => [k.op, k.args]));
    for (let t = 0; t < 500; t++) {
      let s = '';
      for (let i = Math.floor(rastgele() * 30); i > 0; i--) s += parcalar[Math.floor(rastgele() * parcalar.length)] + (rastgele() < 0.7 ? ' ' : '');
      const v = b(s);
      const ilk = icerikKomutlari(v);
      expect(() => icerikKaynaklariniTara(v)).not.toThrow();
      const ikinci = icerikKomutlari(icerikAkislariniBirlestir(ilk.map((k) => v.subarray(k.bas, k.son))));
      expect(yalin(ikinci), s).toBe(yalin(ilk));
    }
  }, 30_000);
});

describe('pdfAdiniCoz and icerikAkislariniBirlestir', () => {
  it.each([
    ['/PANTONE#20485#20C', 'PANTONE 485 C'],
    ['Cut#2dContour', 'Cut-Contour'],
    ['/Kes#C4#B0m', 'Kesİm'],
    ['/#FD', 'ı'],
    ['/#81', '\x81'],
    ['Kesim\u0130', 'Kesim\u0130'],
  ])('%s → %s', (ad, metin) => {
    expect(pdfAdiniCoz(ad)).toBe(metin);
  });

  it('joins streams with one line feed after each', () => {
    expect(Array.from(icerikAkislariniBirlestir([b('q'), b(''), b('Q')]))).toEqual([113, 10, 10, 81, 10]);
  });
});

describe('yaziIslemleriniTara', () => {
  const islemler = (tara: typeof yaziIslemleriniTara, v: Uint8Array) => {
    const l: YaziIslemi[] = [];
    tara(v, (k) => l.push({ ...k }));
    return l;
  };
  const ayni = (s: string) => {
    const v = b(s);
    const yalin = islemler(yaziIslemleriniTara, v);
    expect(yalin, JSON.stringify(s)).toEqual(islemler(yaziIslemleriniTamOkuyucuylaTara, v));
    return yalin;
  };

  it.each([
    ['BT /F1 12 Tf (a) Tj [(b) -20 (c)] TJ (d) \' 1 2 (e) " ET', [4, 1, 1, 1, 1]],
    ['12 /F1 Tf /F2 12 Tf [/F3] 9 Tf <</F4 1>> Tf Tf', [4, 4, 4, 4, 4]],
    ['q /GS1 gs /X0 Do /Pattern cs /P1 scn 0.5 /P2 SCN Q', [2, 5, 6, 7, 7, 3]],
    ['/A /B << /C 1 >> Do [/D] gs /E [1] scn', [6, 5, 7]],
    ['/T << /X [1 2 >> Do (x) ] Tj >> /N Do', [6, 1, 6]],
    ['1.2.3 w +-3 . Tj - Tj true false null Tj', [1, 1, 1]],
    [`q BI /W 7 /H 1 /L 7 ID ${ikili} EI Q (x) Tj`, [2, 3, 1]],
    ['BI /W 2 /H 1 ID \x00 Tj EI Tj', [1]],
    ['%c Tj\n/F1 1 Tf (a\\) Tj) Tj (b(c)d) Tj <41 42> Tj {/F2} Tf', [4, 1, 1, 1, 4]],
    ['/F#201 9 Tf / 9 Tf /F1 9 TF tj Doo', [4, 4]],
    ['[(unclosed Tj', []],
    ['(x) [ Tj ] TJ', [1, 1]],
  ])('%j reports what the full tokenizer gives', (icerik, turler) => {
    expect(ayni(icerik).map((k) => k.tur)).toEqual(turler);
  });

  it('names the font of Tf and the last operand of gs, Do and scn', () => {
    expect(ayni('/F1 12 Tf 12 /F2 Tf /G gs /A /B Do 1 /P scn').map((k) => [k.ilkAd, k.sonAd])).toEqual([
      ['F1', undefined],
      [undefined, undefined],
      [undefined, 'G'],
      [undefined, 'B'],
      [undefined, 'P'],
    ]);
  });

  it('agrees with the full tokenizer on jumbled tokens', () => {
    const parcalar = ['q', 'Q', '1', '-2.5', '.', '+', '/A', '/F1', '/', '(x)', '(a(b)', ')', '<0a>', '<<', '>>', '[', ']', '{', '}', '%c\n', 'BI', 'ID', 'EI', '/L', '\n', 'Tj', 'TJ', "'", '"', 'Tf', 'gs', 'Do', 'scn', 'SCN', 'cm', '3', '\x00', '\xff', 'true', 'null', '<', '>', '\\'];
    let x = 11;
    const rastgele = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32;
    for (let t = 0; t < 3000; t++) {
      let s = '';
      for (let i = Math.floor(rastgele() * 40); i > 0; i--) s += parcalar[Math.floor(rastgele() * parcalar.length)] + (rastgele() < 0.7 ? ' ' : '');
      const l = ayni(s);
      // A line feed after the content (how streams are joined) changes no reported operation.
      expect(islemler(yaziIslemleriniTara, b(s + '\n')), JSON.stringify(s)).toEqual(l);
    }
  }, 30_000);
});

// The skeleton fill and session wrappers over a fake host: what is sent, in which order, and how
// failures clean up.

import { beforeEach, describe, expect, test, vi } from 'vitest';

const cagri = vi.hoisted(() => ({ fn: vi.fn() }));
vi.mock('./kopru/komutCagir', () => ({ komutCagir: cagri.fn }));

import { bosBoyutRaporu, type BoyutRaporu } from '../preflight/boyutRaporu';
import {
  iskeletBoyutRaporunuEkle,
  iskeletDoldur,
  iskeletliDepoya,
  iskeletliKaydet,
  type DoldurmaRaporu,
  type KayitHedefi,
} from './hizmetler';

const MB = 1024 * 1024;

interface Cagri {
  ad: string;
  arg: unknown;
  basliklar?: Record<string, string>;
}

/** A host that keeps one session: the pieces it received, and failures chosen per command. */
class SahteOturumHostu {
  cagrilar: Cagri[] = [];
  parcalar: Uint8Array[] = [];
  hatalar = new Map<string, unknown>();
  kayitCevabi: unknown = { saved: true, ad: '/iş/Kartvizit_duzen.pdf', bayt: 1234, rapor: null };

  cagir = async (ad: string, arg?: unknown, secenekler?: { headers?: Record<string, string> }) => {
    this.cagrilar.push({ ad, arg, basliklar: secenekler?.headers });
    if (this.hatalar.has(ad)) throw this.hatalar.get(ad);
    switch (ad) {
      case 'iskeletli_basla':
        return 'oturum-1';
      case 'iskeletli_parca':
        this.parcalar.push((arg as Uint8Array).slice());
        return null;
      case 'iskeletli_kaydet':
        return this.kayitCevabi;
      case 'iskeletli_depoya':
        return this.parcalar.reduce((n, p) => n + p.length, 0);
      case 'iskeletli_iptal':
        return null;
      case 'iskelet_doldur':
        return new Uint8Array([37, 80, 68, 70]).buffer;
      default:
        throw `unknown command ${ad}`;
    }
  };

  adlar(): string[] {
    return this.cagrilar.map((c) => c.ad);
  }
}

let host: SahteOturumHostu;

beforeEach(() => {
  host = new SahteOturumHostu();
  cagri.fn.mockReset();
  cagri.fn.mockImplementation(host.cagir);
});

function desen(n: number): Uint8Array {
  const b = new Uint8Array(n);
  for (let i = 0; i < n; i++) b[i] = (i * 7 + (i >>> 12)) & 0xff;
  return b;
}

describe('iskeletliKaydet', () => {
  test.each<[string, KayitHedefi]>([
    ['the save dialog', { tur: 'pencere', ad: 'Kartvizit_duzen.pdf' }],
    ['the export folder', { tur: 'klasor', ad: 'Kartvizit_bolum-2.pdf' }],
    ['beside the last print PDF', { tur: 'yanina', ek: 'prova' }],
  ])('uploads in 2 MiB pieces and saves to %s', async (_ad, hedef) => {
    // 2 MiB bodies, as the store's raw pieces: a larger body holds the page's thread while the
    // web engine takes it over, long enough on a busy machine to trip the freeze watch.
    const pdf = desen(4 * MB + 3);
    const sonuc = await iskeletliKaydet(pdf, ['a1', 'b2'], hedef);
    expect(sonuc).toEqual(host.kayitCevabi);
    expect(host.adlar()).toEqual(['iskeletli_basla', 'iskeletli_parca', 'iskeletli_parca', 'iskeletli_parca', 'iskeletli_kaydet']);
    expect(host.cagrilar[0].arg).toEqual({ kaynaklar: ['a1', 'b2'], amac: 'disa' });
    expect(host.cagrilar.slice(1, 4).map((c) => c.basliklar)).toEqual(
      [0, 2 * MB, 4 * MB].map((k) => ({ 'x-oturum': 'oturum-1', 'x-konum': String(k) })),
    );
    expect(host.parcalar.map((p) => p.length)).toEqual([2 * MB, 2 * MB, 3]);
    expect(Buffer.compare(Buffer.concat(host.parcalar), pdf)).toBe(0);
    expect(host.cagrilar[4].arg).toEqual({ oturum: 'oturum-1', hedef });
  });

  test('a cancelled dialog is an answer, not a failure, and leaves the session to the host', async () => {
    host.kayitCevabi = { saved: false, ad: '', bayt: 0, rapor: null };
    expect((await iskeletliKaydet(desen(10), ['a1'], { tur: 'pencere', ad: 'x.pdf' })).saved).toBe(false);
    expect(host.adlar()).not.toContain('iskeletli_iptal');
  });

  test.each<[string, string, unknown, string]>([
    ['the save fails with a sentence', 'iskeletli_kaydet', 'PDF yazılamadı: klasör salt okunur.', 'PDF yazılamadı: klasör salt okunur.'],
    ['the save fails without one', 'iskeletli_kaydet', { kod: 5 }, 'İşlem yapılamadı.'],
    ['a piece fails', 'iskeletli_parca', 'Oturum bulunamadı.', 'Oturum bulunamadı.'],
  ])('when %s the session is dropped and the failure passes on', async (_ad, komut, hata, metin) => {
    host.hatalar.set(komut, hata);
    await expect(iskeletliKaydet(desen(100), ['a1'], { tur: 'pencere', ad: 'x.pdf' })).rejects.toThrow(new Error(metin));
    expect(host.adlar().at(-1)).toBe('iskeletli_iptal');
    expect(host.cagrilar.at(-1)!.arg).toEqual({ oturum: 'oturum-1' });
    if (komut === 'iskeletli_parca') expect(host.adlar()).not.toContain('iskeletli_kaydet');
  });

  test('a failing clean-up does not hide the first failure', async () => {
    host.hatalar.set('iskeletli_kaydet', 'Disk dolu.');
    host.hatalar.set('iskeletli_iptal', 'Oturum yok.');
    await expect(iskeletliKaydet(desen(5), ['a1'], { tur: 'klasor', ad: 'x.pdf' })).rejects.toThrow('Disk dolu.');
  });

  test('a session that cannot open sends nothing more', async () => {
    host.hatalar.set('iskeletli_basla', 'Geçersiz kaynak listesi.');
    await expect(iskeletliKaydet(desen(5), [], { tur: 'pencere', ad: 'x.pdf' })).rejects.toThrow('Geçersiz kaynak listesi.');
    expect(host.adlar()).toEqual(['iskeletli_basla']);
  });
});

describe('iskeletliDepoya', () => {
  test('stores through a "depo" session and answers the stored size; a failure drops the session', async () => {
    expect(await iskeletliDepoya(desen(300), ['k'], 'yeni-is')).toBe(300);
    expect(host.cagrilar[0].arg).toEqual({ kaynaklar: ['k'], amac: 'depo' });
    expect(host.cagrilar.at(-1)!.arg).toEqual({ oturum: 'oturum-1', kimlik: 'yeni-is' });
    host.hatalar.set('iskeletli_depoya', 'Geçersiz iş kimliği.');
    await expect(iskeletliDepoya(desen(3), ['k'], 'X')).rejects.toThrow('Geçersiz iş kimliği.');
    expect(host.adlar().at(-1)).toBe('iskeletli_iptal');
  });
});

describe('iskeletDoldur', () => {
  test('sends the PDF raw with the source list and answers bytes', async () => {
    const pdf = desen(64);
    const dolu = await iskeletDoldur(pdf, ['a1', 'b2', 'c3']);
    expect(dolu).toBeInstanceOf(Uint8Array);
    expect([...dolu]).toEqual([37, 80, 68, 70]);
    expect(host.cagrilar).toEqual([{ ad: 'iskelet_doldur', arg: pdf, basliklar: { 'x-kaynaklar': 'a1,b2,c3' } }]);
  });

  test("the host's sentence reaches the caller", async () => {
    host.hatalar.set('iskelet_doldur', 'Önizleme için çok büyük.');
    await expect(iskeletDoldur(desen(4), ['a'])).rejects.toThrow(new Error('Önizleme için çok büyük.'));
  });
});

describe('iskeletBoyutRaporunuEkle', () => {
  const istatistik = (d: Partial<DoldurmaRaporu> = {}): DoldurmaRaporu => ({
    kucultulen: 2,
    kucultKazanc: 3000,
    sikistirilan: 4,
    sikistirmaKazanc: 500,
    atlanan: { CMYK: 1, 'JPEG 2000': 2 },
    saydamAtlanan: 0,
    ...d,
  });
  const rapor = (d: Partial<BoyutRaporu> = {}): BoyutRaporu => ({
    ...bosBoyutRaporu(),
    kazanc: 10_000,
    kucultulen: 1,
    yenidenSikistirilan: 5,
    atlanan: { 'JPEG 2000': 1 },
    ...d,
  });

  test('without figures the report is answered unchanged', () => {
    const r = rapor();
    expect(iskeletBoyutRaporunuEkle(r, undefined)).toBe(r);
    expect(iskeletBoyutRaporunuEkle(r, null)).toBe(r);
  });

  test('adds the gains and counts, sums the reasons, and leaves the input alone', () => {
    const r = rapor();
    const sonuc = iskeletBoyutRaporunuEkle(r, istatistik());
    expect(sonuc).toEqual({
      ...r,
      kazanc: 13_500,
      kucultulen: 3,
      yenidenSikistirilan: 9,
      atlanan: { 'JPEG 2000': 3, CMYK: 1 },
    });
    expect(sonuc.saydam).toBeUndefined();
    expect(r.atlanan).toEqual({ 'JPEG 2000': 1 });
    expect(r.kazanc).toBe(10_000);
  });

  test.each<[string, BoyutRaporu['saydam'], number, BoyutRaporu['saydam']]>([
    ['moves unread masks from adapted to the host count', { uyarlanan: 5, atlanan: 1 }, 2, { uyarlanan: 3, atlanan: 1, masaustuAtlanan: 2 }],
    ['never lowers below zero', { uyarlanan: 1, atlanan: 0, masaustuAtlanan: 1 }, 4, { uyarlanan: 0, atlanan: 0, masaustuAtlanan: 5 }],
    ['starts a summary when the report had none', undefined, 3, { uyarlanan: 0, atlanan: 0, masaustuAtlanan: 3 }],
    ['keeps a summary untouched at zero', { uyarlanan: 2, atlanan: 1, hata: 'x' }, 0, { uyarlanan: 2, atlanan: 1, hata: 'x' }],
  ])('soft masks: %s', (_ad, saydam, saydamAtlanan, beklenen) => {
    const r = rapor(saydam ? { saydam } : {});
    const once = structuredClone(r);
    expect(iskeletBoyutRaporunuEkle(r, istatistik({ saydamAtlanan })).saydam).toEqual(beklenen);
    expect(r).toEqual(once);
  });
});

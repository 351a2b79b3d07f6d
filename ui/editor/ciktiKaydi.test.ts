import { describe, expect, test, vi } from 'vitest';

import { bosBoyutRaporu } from '../preflight/boyutRaporu';
import { iskeletBoyutRaporunuEkle } from '../shell/hizmetler';
import { kayitIslevleriOlustur, type KayitHizmetleri } from './ciktiKaydi';

const ISARET = new TextEncoder().encode('%PDF-1.7\n%VQISKELET 1\n');
const DUZ = new TextEncoder().encode('%PDF-1.7\n');
const iskeletMi = (b: Uint8Array) => new TextDecoder('latin1').decode(b).includes('%VQISKELET ');

function hizmetler(kaynakIskelet: boolean) {
  const kaynak = new Uint8Array([1, 2, 3]);
  const h = {
    iskeletBilgisi: vi.fn((b: Uint8Array) => (kaynakIskelet && b === kaynak ? { kimlik: 'kaynak-1', boyut: 5e8 } : undefined)),
    iskeletMi,
    iskeletliKaydet: vi.fn(async (_pdf: Uint8Array, _kaynaklar: string[], _hedef: unknown) => ({ saved: true, ad: '/x/İş_duzen.pdf', bayt: 777, rapor: null })),
    iskeletDoldur: vi.fn(async (_pdf: Uint8Array, _kaynaklar: string[]) => new Uint8Array([9])),
    iskeletBoyutRaporunuEkle,
    pencereyleKaydet: vi.fn(async () => true),
    saveExportInto: vi.fn(async () => ({ saved: true })),
    saveExportYanina: vi.fn(async () => ({ saved: true, ad: 'İş_duzen_kesim.dxf' })),
    iskeletiDepoyaKaydet: vi.fn(async () => ({ name: 'İş.pdf' }) as never),
    dosyadanKaynakOlustur: vi.fn(async (d: File) => ({ name: d.name, size: d.size, type: d.type }) as never),
  } satisfies KayitHizmetleri;
  return { h, k: kayitIslevleriOlustur(h, { id: 'is-1', ad: 'İş.pdf' }, kaynak) };
}

describe('save functions', () => {
  test('a skeleton output of a skeleton source goes through a host session, with its target', async () => {
    const { h, k } = hizmetler(true);
    expect(await k.baskiPdfiniKaydet(ISARET, 'İş_duzen.pdf')).toEqual({ saved: true, ad: '/x/İş_duzen.pdf', bayt: 777, rapor: null });
    await k.klasoreKaydet(ISARET, 'İş_bolum-2.pdf');
    await k.yaninaKaydet(ISARET, 'kesim');
    expect(h.iskeletliKaydet.mock.calls.map((c) => c[2])).toEqual([
      { tur: 'pencere', ad: 'İş_duzen.pdf' },
      { tur: 'klasor', ad: 'İş_bolum-2.pdf' },
      { tur: 'yanina', ek: 'kesim' },
    ]);
    expect(h.iskeletliKaydet.mock.calls.every((c) => c[1]!.join() === 'kaynak-1')).toBe(true);
    expect(h.pencereyleKaydet).not.toHaveBeenCalled();
    expect(await k.kesimPdfiniDoldur(ISARET)).toEqual(new Uint8Array([9]));
    expect(h.iskeletDoldur).toHaveBeenCalledWith(ISARET, ['kaynak-1']);
    await k.ciktiyiKaynakYap(ISARET);
    expect(h.iskeletiDepoyaKaydet).toHaveBeenCalledWith('is-1', 'İş.pdf', ISARET, ['kaynak-1']);
  });

  test.each([
    ['a whole source', false, ISARET],
    ['bytes without the marker', true, DUZ],
  ])('%s saves the bytes themselves', async (_ad, kaynakIskelet, bytes) => {
    const { h, k } = hizmetler(kaynakIskelet);
    expect(await k.baskiPdfiniKaydet(bytes, 'İş_duzen.pdf')).toEqual({ saved: true });
    expect(h.pencereyleKaydet).toHaveBeenCalledWith(bytes, 'İş_duzen.pdf', 'application/pdf');
    await k.klasoreKaydet(bytes, 'İş_bolum-1.pdf');
    expect(h.saveExportInto).toHaveBeenCalledWith(bytes, 'İş_bolum-1.pdf', 'pdf');
    expect(await k.yaninaKaydet(bytes, 'kesim', 'dxf')).toEqual({ saved: true, ad: 'İş_duzen_kesim.dxf' });
    expect(h.saveExportYanina).toHaveBeenCalledWith(bytes, 'kesim', 'dxf');
    expect(await k.kesimPdfiniDoldur(bytes)).toBe(bytes);
    const kayit = (await k.ciktiyiKaynakYap(bytes)) as unknown as { name: string; size: number; type: string };
    expect(kayit).toEqual({ name: 'İş.pdf', size: bytes.length, type: 'application/pdf' });
    expect(h.iskeletliKaydet).not.toHaveBeenCalled();
    expect(h.iskeletiDepoyaKaydet).not.toHaveBeenCalled();
  });

  test('a DXF or PLT beside the print PDF never goes through a session', async () => {
    const { h, k } = hizmetler(true);
    await k.yaninaKaydet(ISARET, 'kesim', 'plt');
    expect(h.saveExportYanina).toHaveBeenCalledWith(ISARET, 'kesim', 'plt');
    expect(h.iskeletliKaydet).not.toHaveBeenCalled();
  });

  test("kayitRaporu: the host's figures and written size when the session gave them", () => {
    const { k } = hizmetler(true);
    const r = { ...bosBoyutRaporu(), kazanc: 100 };
    expect(k.kayitRaporu(r, { saved: true }, 5000)).toEqual({ rapor: r, bayt: 5000 });
    const host = k.kayitRaporu(
      r,
      { saved: true, bayt: 4000, rapor: { kucultulen: 1, kucultKazanc: 50, sikistirilan: 0, sikistirmaKazanc: 0, atlanan: {}, saydamAtlanan: 0 } },
      5000,
    );
    expect(host).toEqual({ rapor: { ...r, kazanc: 150, kucultulen: 1 }, bayt: 4000 });
    expect(k.kayitRaporu(r, { saved: true, bayt: 10, rapor: null }, 5000)).toEqual({ rapor: r, bayt: 10 });
  });
});

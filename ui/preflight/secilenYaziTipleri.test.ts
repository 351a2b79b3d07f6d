import { describe, expect, it } from 'vitest';

import { abcYaziTipi, bilesikGlif, glifliYaziTipi, kareGlif } from '../fonts-vdp/sinama/sfntYazici';
import { EN_BUYUK_YAZI_TIPI_DOSYASI, secilenDosyaAdi, secilenYaziTipiniEkle, secilenYaziTipleri } from './secilenYaziTipleri';

describe('secilenYaziTipiniEkle', () => {
  it.each([
    ['a file of another font', abcYaziTipi('Univers-Bold'), 'ABCDEF+Frutiger-Bold', 'adı tutmuyor (PDF\'te "Frutiger-Bold", dosyada "Univers-Bold")'],
    ['a bitmap-only licence', abcYaziTipi('Frutiger-Bold', undefined, 0x0200), 'Frutiger-Bold', 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor'],
    ['a restricted licence', abcYaziTipi('Frutiger-Bold', undefined, 0x0002), 'Frutiger-Bold', 'yazı tipinin lisansı gömmeye izin vermiyor (kısıtlı lisans)'],
    [
      'a file whose composite glyphs hold themselves',
      glifliYaziTipi('Frutiger-Bold', [new Uint8Array(0), kareGlif(), bilesikGlif([2])]),
      'Frutiger-Bold',
      'Yazı tipinin 2. harfi kendi kendini içeriyor (bileşik harflerde döngü); dosya bozuk',
    ],
    ['a file that is no font', new TextEncoder().encode('wOFF0000 kesinlikle yazı tipi değil'), 'Frutiger-Bold', 'Yazı tipi dosyası bozuk ya da tanınmıyor'],
    // Never parsed: a picked file above the host's font limit is refused before it is read.
    ['a file above 40 MiB', new Uint8Array(EN_BUYUK_YAZI_TIPI_DOSYASI + 1), 'Frutiger-Bold', 'Yazı tipi dosyası bozuk ya da tanınmıyor'],
  ])('refuses %s with its reason and registers nothing', (_ad, bayt, yaziAdi, sebep) => {
    expect(secilenYaziTipiniEkle('is-ret', 'Frutiger-Bold.ttf', bayt, yaziAdi)).toEqual({ tamam: false, sebep });
    expect(secilenYaziTipleri('is-ret')).toEqual([]);
  });

  it('registers a matching file once per job, under a numbered id of the cleaned file name', () => {
    const bayt = abcYaziTipi('Frutiger-Bold', undefined, 0x0006);
    const ilk = secilenYaziTipiniEkle('is-a', 'Frutiger Bold.ttf', bayt, 'ABCDEF+Frutiger-Bold');
    if (!ilk.tamam) throw new Error(ilk.sebep);
    expect(ilk.yazi.aday).toMatchObject({ psAdi: 'Frutiger-Bold', aile: 'Frutiger', stil: 'Bold', fsType: 6, cizgi: 'glyf', koleksiyon: false });
    expect(ilk.yazi.aday.dosya).toMatch(/^secilen:\d{6}:Frutiger Bold\.ttf$/);
    // The same bytes again (under any name) give the entry already registered.
    const ikinci = secilenYaziTipiniEkle('is-a', 'kopya.ttf', bayt.slice(), 'Frutiger-Bold');
    expect(ikinci).toEqual({ tamam: true, yazi: ilk.yazi });
    expect(secilenYaziTipleri('is-a')).toEqual([ilk.yazi]);
    // Another file gets the next number; another job has its own list.
    const roman = secilenYaziTipiniEkle('is-a', 'Frutiger-Roman.otf', abcYaziTipi('Frutiger-Roman'), 'Frutiger-Roman');
    if (!roman.tamam) throw new Error(roman.sebep);
    const sayi = (d: string) => Number(d.split(':')[1]);
    expect(sayi(roman.yazi.aday.dosya)).toBe(sayi(ilk.yazi.aday.dosya) + 1);
    expect(secilenYaziTipleri('is-a').map((y) => y.aday.psAdi)).toEqual(['Frutiger-Bold', 'Frutiger-Roman']);
    expect(secilenYaziTipleri('is-b')).toEqual([]);
  });

  it.each([
    ['a/'.repeat(50), 'a_'.repeat(40)],
    ['Müşteri (son) Frutiger.ttf', 'Müşteri _son_ Frutiger.ttf'],
    ['', 'yazi-tipi'],
  ])('keeps letters, digits, ".", "_", blank and "-" of %j, 80 at most', (ad, beklenen) => {
    expect(secilenDosyaAdi(ad)).toBe(beklenen);
  });
});

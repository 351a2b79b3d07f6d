import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import type { CakismaCozumu, IsaretCakismasiKaydi } from './eyeMarkCakismalari';
import type { HazirTakim } from './hazirIsaretler';
import { makineIsaretiOnAyari } from './makineIsareti';
import {
  cozumAyrintisi,
  cozumEtiketi,
  haneDegisimi,
  HazirEyeMark,
  IsaretCakismasi,
  MAKINE_ISARETI_IPUCU,
  MakineIsaretiPaneli,
  makineTuruSecimi,
} from './MakineIsaretiPaneli';
import { mmMetni } from './makineIsareti';

const bos = () => undefined;
const SRA3 = { w: 320, h: 450 };

describe('machine-mark panel', () => {
  it('without settings: the choice with the job machine named, the hint, the feed block', () => {
    const html = renderToStaticMarkup(
      <MakineIsaretiPaneli ayar={undefined} onAyar={bos} tabaka={{ w: 450, h: 320 }} onerilenTur="summa" yon={undefined} onYon={bos} makineKenari="alt" hazir="PDF'teki hazır eye mark basılıyor." />,
    );
    expect(html).toContain('<option value="" selected="">Yok — işareti elle ekle</option>');
    expect(html).toContain('>Summa OPOS (bu işin kesim makinesi)</option>');
    expect(html.indexOf('>Summa OPOS')).toBeLessThan(html.indexOf('>Duplo DC<'));
    expect(html).toContain(MAKINE_ISARETI_IPUCU);
    expect(html).toContain('Seçili kesim makinesinde giren kenar: Alt.');
    expect(html).toContain('>Makinedeki gibi yap</button>');
    expect(html).toContain('Tabaka yatay: üst ve alt kenar UZUN kenardır.');
    expect(html).toContain('<p class="not">PDF&#x27;teki hazır eye mark basılıyor.</p>');
  });

  it('Duplo with a program barcode: fields, hint, summary and the source note', () => {
    const html = renderToStaticMarkup(
      <MakineIsaretiPaneli ayar={{ tur: 'duplo', barkodNo: 7 }} onAyar={bos} tabaka={SRA3} yon={{ ok: true, kenar: 'alt' }} onYon={bos} />,
    );
    expect(html).toContain('<option value="duplo" selected="">Duplo DC</option>');
    expect(html).toContain('aria-label="Kol uzunluğu"');
    expect(html).toContain('aria-label="Çizgi kalınlığı"');
    expect(html).not.toContain('Ara işaret');
    expect(html).toContain('Program barkodu bas (Code 39)');
    expect(html).toContain('aria-label="Program no"');
    expect(html).toContain('<option value="3" selected="">3 hane</option>');
    expect(html).toContain('tabakayı makineye alt kenarı önde ver (yukarıdaki Giren kenar).');
    expect(html).toContain('Sol alt köşede 1 işaret · 10 mm köşe (L), çizgi 1 mm · %100 siyah (K) · Code 39 barkod 007');
    expect(html).toContain('Makinede denenmedi: değerler');
    expect(html).toContain('>Duplo DC varsayılanına dön</button>');
    expect(html).not.toContain(MAKINE_ISARETI_IPUCU);
  });

  it('squares without intermediate marks say so', () => {
    const html = renderToStaticMarkup(<MakineIsaretiPaneli ayar={{ tur: 'diger' }} onAyar={bos} tabaka={SRA3} yon={undefined} onYon={bos} />);
    expect(html).toContain('aria-label="Kenar"');
    expect(html).toContain('aria-label="Ara işaret (en çok her)"');
    expect(html).toContain('4 köşe · 5 mm dolu kare · %100 siyah (K) · ara işaret yok');
  });

  it.each([
    ['', undefined, 'ust', {}],
    ['summa', undefined, 'alt', { ayar: makineIsaretiOnAyari('summa'), girisYonu: { ok: true, kenar: 'alt' } }],
    ['zund', { ok: false }, 'alt', { ayar: makineIsaretiOnAyari('zund') }],
  ] as const)('choosing "%s" with feed %o', (deger, yon, kenar, beklenen) => {
    expect(makineTuruSecimi(deger, yon, kenar)).toEqual(beklenen);
  });

  it('fewer digits lower the program number', () => {
    expect(haneDegisimi({ barkodNo: 200 }, 2)).toEqual({ barkodHane: 2, barkodNo: 80 });
    expect(haneDegisimi({ barkodNo: 12 }, 3)).toEqual({ barkodHane: 3, barkodNo: 12 });
    expect(haneDegisimi({}, 2)).toEqual({ barkodHane: 2 });
  });
});

describe('conflict note', () => {
  const cakisma: IsaretCakismasiKaydi = { ad: 'Summa OPOS 1', tur: 'etiket', kutu: { x: 0, y: 0, w: 3, h: 3 }, bosluk: 9 };
  const kenar: CakismaCozumu = { patch: { margin: 14 }, kenar: 14, etiket: 21, krosKapali: false };
  const kros: CakismaCozumu = { patch: { margin: 14, marks: false, rows: 6, rotation: 90 }, kenar: 14, etiket: 18, krosKapali: true };

  it.each([
    [kenar, 10, 'Kenar payını 14 mm yap', 'tabakada 21 etiket, aynı'],
    [{ ...kros, kenar: 10 }, 10, 'Krosları kapat', 'Kesim makinesi işaretle keser, kros gerekmez · tabakada 21 → 18 etiket · etiketler 90° döner'],
    [kros, 10, 'Krosları kapat, kenar payı 14 mm', 'Kesim makinesi işaretle keser, kros gerekmez · tabakada 21 → 18 etiket · etiketler 90° döner'],
  ])('fix %#', (c, k, etiket, ayrinti) => {
    expect(cozumEtiketi(c, k, mmMetni)).toBe(etiket);
    expect(cozumAyrintisi(c, 21)).toBe(ayrinti);
  });

  it('shows the message and one button per fix, fewer labels marked', () => {
    const html = renderToStaticMarkup(<IsaretCakismasi cakismalar={[cakisma]} cozumler={[kenar, kros]} etiket={21} kenar={10} onCoz={bos} />);
    expect(html).toContain('<strong>Eye mark etiketin üstüne düşüyor (1 işaret).</strong>');
    expect(html).toContain('Tek tıkla düzelt (etiketler işaretlerin içine çekilir):');
    expect(html).toContain('<button type="button" class="cozum"><span>Kenar payını 14 mm yap</span>');
    expect(html).toContain('class="cozum azalir"');
  });

  it('without fixes it says what to do by hand; without conflicts nothing', () => {
    expect(renderToStaticMarkup(<IsaretCakismasi cakismalar={[cakisma]} cozumler={[]} etiket={21} kenar={10} onCoz={bos} />)).toContain('Otomatik çözüm bulunamadı:');
    expect(renderToStaticMarkup(<IsaretCakismasi cakismalar={[]} cozumler={[]} etiket={21} kenar={10} onCoz={bos} />)).toBe('');
  });
});

describe('printed marks note', () => {
  const takim: HazirTakim = { sayfa: 1, sekil: 'kare', olcu: 3, kalinlik: 0, renk: '%100 siyah (K)', isaretler: [], kose: 4, ara: 0, cerceveler: [] };

  it('for two sets: the removal and keep buttons with what goes', () => {
    const html = renderToStaticMarkup(
      <HazirEyeMark durum={{ tur: 'cift', takim, basilan: 4, program: 5 }} makine={{ ad: 'Summa OPOS', sayi: 4 }} elle={1} onKaldir={bos} onIkisi={bos} />,
    );
    expect(html).toContain('<strong>Tabakada iki takım eye mark olacak.</strong>');
    expect(html).toContain("<small>PDF&#x27;teki işaretler kalır · Summa OPOS 4 işaret ve elle eklenen 1 işaret kaldırılır</small>");
    expect(html).toContain('<span>İkisi de kalsın</span><small>Kesim makinesi hangisini okuyacaksa sen ayarla</small>');
  });

  it('only a warning shows; cok has no buttons', () => {
    expect(renderToStaticMarkup(<HazirEyeMark durum={{ tur: 'tek', takim, basilan: 4, program: 0 }} elle={0} onKaldir={bos} onIkisi={bos} />)).toBe('');
    const cok = renderToStaticMarkup(<HazirEyeMark durum={{ tur: 'cok', takim, basilan: 8, goz: 2, takimSayisi: 2, program: 0 }} elle={0} onKaldir={bos} onIkisi={bos} />);
    expect(cok).toContain('Tabakaya 2 takım hazır eye mark basılacak.');
    expect(cok).not.toContain('<button');
  });
});

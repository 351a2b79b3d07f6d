import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { DenetimSatiri } from './denetimListesi';
import { GomulemeyenYaziTipleri } from './GomulemeyenYaziTipleri';
import { OverprintBilgisi, OverprintBolumu, OverprintCerceveKatmani, OverprintUyarisi } from './OverprintPanelleri';
import type { OverprintRaporu } from './overprint';
import { DenetimSatiriKutusu, PdfDenetimiPaneli } from './PdfDenetimiPaneli';

const bos = () => undefined;
const ortak = { onGoster: bos, onDuzeltme: bos, onEylem: bos, onKapat: bos, olculemeyen: [] as string[] };

const satir = (s: Partial<DenetimSatiri>): DenetimSatiri => ({
  kimlik: 'kilCizgi',
  durum: 'uyari',
  baslik: 'Kıl çizgi',
  metin: '1 çizgi ince',
  baski: 'Çok ince çizgi kalıpta tutmaz',
  oneri: 'Kalınlaştır',
  sayfalar: [1],
  ...s,
});

describe('PdfDenetimiPaneli', () => {
  it('shows "Denetleniyor…" with no rows while scanning, and the clean list after', () => {
    const html = renderToStaticMarkup(<PdfDenetimiPaneli {...ortak} durum={{ durum: 'taraniyor', biten: 3, toplam: 12 }} satirlar={[]} taranan={new Set(['resim'])} />);
    expect(html).toContain('Denetleniyor… · taranıyor 25%');
    expect(html).toContain('Sorun yok: 1 denetim (sürüyor)');
    const bitti = renderToStaticMarkup(<PdfDenetimiPaneli {...ortak} durum={{ durum: 'hazir' }} satirlar={[]} taranan={new Set(['resim', 'kutu'])} />);
    expect(bitti).toContain('✓ Sorun bulunmadı.');
    expect(bitti).toContain('Sorun yok: 2 denetim');
    expect(bitti).toContain('<li>Resim çözünürlüğü</li><li>Kesim kutusu ve taşma payı</li>');
    expect(bitti).toContain('aria-label="PDF denetimi"');
  });

  it('groups rows, counts them and shows only the reason without a check', () => {
    const satirlar = [satir({}), satir({ kimlik: 'overprint', durum: 'hata', baslik: 'Beyaz üst üste baskı', overprintCercevesi: true })];
    const html = renderToStaticMarkup(<PdfDenetimiPaneli {...ortak} durum={{ durum: 'hazir' }} satirlar={satirlar} taranan={new Set()} olculemeyen={['not bir']} />);
    expect(html).toContain('1 sorun 1 uyarı');
    expect(html.indexOf('Üst baskı')).toBeLessThan(html.indexOf('Çizgiler'));
    expect(html).toContain('Bu denetimin ölçmedikleri');
    const yok = renderToStaticMarkup(<PdfDenetimiPaneli {...ortak} durum={{ durum: 'yok', neden: 'Sticker işinde PDF denetimi yok.' }} satirlar={satirlar} taranan={new Set()} />);
    expect(yok).toContain('Sticker işinde PDF denetimi yok.');
    expect(yok).not.toContain('Kıl çizgi');
  });
});

describe('DenetimSatiriKutusu', () => {
  it('shows 12 page buttons and the remainder of 15 pages, and a Göster toggle for boxes', () => {
    const s = satir({ sayfalar: Array.from({ length: 15 }, (_, i) => i + 1), kutular: [{ sayfa: 1, kutu: [0, 0, 1, 1] }] });
    const html = renderToStaticMarkup(<DenetimSatiriKutusu satir={s} secili onGoster={bos} onDuzeltme={bos} onEylem={bos} />);
    expect(html.match(/class="denetim-sayfa"/g)).toHaveLength(12);
    expect(html).toContain('… 3 sayfa daha');
    expect(html).toContain('title="1. sayfaya git ve önizlemede göster"');
    expect(html).toContain('aria-pressed="true"');
    expect(html).toContain('Baskıda: Çok ince çizgi kalıpta tutmaz.');
    expect(html).toContain('Öneri: Kalınlaştır.');
  });
  it('shows a repair instead of advice, and an action', () => {
    const s = satir({ duzeltme: { tur: 'beyazOverprint', etiket: 'Beyaz overprint’i kapat', acik: true }, eylem: { tur: 'olcek', etiket: 'Ölçeği %133 yap', deger: 133 } });
    const html = renderToStaticMarkup(<DenetimSatiriKutusu satir={s} secili={false} onGoster={bos} onDuzeltme={bos} onEylem={bos} mesgul />);
    expect(html).toContain('Beyaz overprint’i kapat <span class="denetim-not">(dışa aktarımda)</span>');
    expect(html).not.toContain('Öneri:');
    expect(html).toMatch(/<button type="button" class="denetim-eylem" disabled="">Ölçeği %133 yap<\/button>/);
  });
});

const rapor = (beyaz: number, renkli: number): OverprintRaporu => ({
  sayfaSayisi: 1,
  beyaz,
  renkli,
  siyah: 1,
  okunamayan: 0,
  sayfalar: [
    {
      sayfa: 1,
      beyaz,
      renkli,
      siyah: 1,
      nesneler: [...(beyaz ? [{ sinif: 'beyaz' as const, tur: 'yazi' as const, kutu: [72, 0, 144, 72] as [number, number, number, number] }] : [])],
      medya: [0, 0, 144, 144],
    },
  ],
});

describe('overprint panels', () => {
  const p = { goster: false, onGoster: bos, onKapat: bos, onKapali: bos };
  it('alerts only while white objects overprint and the repair is off', () => {
    expect(renderToStaticMarkup(<OverprintUyarisi {...p} rapor={rapor(2, 0)} kapali={false} />)).toContain('⚠ 1 sayfada üst üste baskı ayarlı BEYAZ nesne var: baskıda kaybolur.');
    expect(renderToStaticMarkup(<OverprintUyarisi {...p} rapor={rapor(2, 0)} kapali />)).toBe('');
    expect(renderToStaticMarkup(<OverprintBilgisi {...p} rapor={rapor(2, 0)} kapali />)).toContain('✓ Beyaz overprint kapatıldı: 2 beyaz nesne dışa aktarımda üst üste basılmayacak.');
  });
  it('lists the section with the first white object’s place', () => {
    const html = renderToStaticMarkup(<OverprintBolumu {...p} rapor={rapor(2, 1)} kapali={false} durum={{ durum: 'hazir' }} sayfaAdi={(s) => `s. ${s}`} />);
    expect(html).toContain('Beyaz: 2 nesne · 1 sayfa — baskıda kaybolur');
    expect(html).toContain('Siyah: 1 nesne — olağan (siyah yazı ve çizgi üst üste basılır)');
    expect(html).toContain('2 beyaz, 1 renkli · ilk beyaz soldan 25, üstten 25 mm (25×25)');
  });
  it('shows page progress only for more than one page', () => {
    expect(renderToStaticMarkup(<OverprintBolumu {...p} rapor={null} kapali={false} durum={{ durum: 'taraniyor', biten: 4, toplam: 40 }} />)).toContain('Üst üste baskı denetleniyor… 4 / 40 sayfa');
    expect(renderToStaticMarkup(<OverprintBolumu {...p} rapor={null} kapali={false} durum={{ durum: 'taraniyor', biten: 0, toplam: 1 }} />)).not.toContain('sayfa');
  });
  it('draws frames of at least 0.3 mm', () => {
    const html = renderToStaticMarkup(<OverprintCerceveKatmani cerceveler={[{ sinif: 'renkli', sayfa: 1, x: 1, y: 2, w: 0.1, h: 5 }]} genislik={100} yukseklik={50} />);
    expect(html).toContain('viewBox="0 0 100 50"');
    expect(html).toContain('width="0.3"');
    expect(html).toContain('Üst üste basılan renkli nesne');
  });
});

describe('GomulemeyenYaziTipleri', () => {
  it('lists the fonts with a pick button for those a file may help', () => {
    const html = renderToStaticMarkup(
      <GomulemeyenYaziTipleri oneri={{ bulunamayan: [{ ad: 'Gotham-Book', sebep: 'bulunamadı', secilebilir: true }, { ad: 'X', sebep: 'Type3' }] }} onSec={bos} />,
    );
    expect(html).toContain('Gömülemeyen:');
    expect(html).toContain('aria-label="Gotham-Book için yazı tipi dosyasını seç"');
    expect(html.match(/Yazı tipi dosyasını seç…/g)).toHaveLength(1);
    expect(renderToStaticMarkup(<GomulemeyenYaziTipleri oneri={{ bulunamayan: [] }} onSec={bos} />)).toBe('');
    expect(renderToStaticMarkup(<GomulemeyenYaziTipleri oneri={null} onSec={bos} bekliyor not="n" />)).toContain('Seçilen yazı tipi dosyası denetleniyor…');
  });
});

import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import type { IsKaydi } from '../editor/isKaydi';
import { IsBilgileriPenceresi } from './IsDiyaloglari';
import { IsEmriPenceresi } from './IsEmriPenceresi';
import { PDF_DEPODAN_OKUNAMADI, type IsEmriHazirligi } from './isEmriHazirligi';

const job: IsKaydi = {
  id: 'a',
  name: 'Kartvizit.pdf',
  created: 1,
  no: '2026-0001',
  info: { customer: 'Ayşe', teslim: 'yarın öğlen' },
  config: defaultLayoutConfig(1, 90, 50),
  source: { name: 'Kartvizit.pdf', bytes: new Uint8Array(0), pageCount: 1, firstPageMm: { width: 90, height: 50 }, thumbnails: [], detectedBleed: 0 },
};
const hic = () => undefined;
const ciz = (hazirlik: IsEmriHazirligi | Promise<IsEmriHazirligi>) =>
  renderToStaticMarkup(
    <IsEmriPenceresi
      job={job}
      hazirlik={hazirlik}
      bugun={new Date(2026, 11, 17)}
      onBilgiDegis={hic}
      onKapat={hic}
      onKaydedildi={hic}
      onPdfKaydet={async () => ({ saved: true })}
    />,
  );

describe('IsEmriPenceresi', () => {
  it('is the modal "İş emri" with the info form, the montage option beside the delivery date and the save button', () => {
    const html = ciz(new Promise(hic));
    expect(html).toContain('role="dialog" aria-modal="true" aria-label="İş emri"');
    expect(html).toContain('<h2>İş emri</h2>');
    expect(html).toContain('value="Ayşe"');
    expect(html).toContain('Yazılı: “yarın öğlen”. Tarih seçince yerine geçer.');
    expect(html).toMatch(/Teslim tarihini kaldır[\s\S]*Montaj görüntüsü[\s\S]*Notlar/);
    expect(html).toContain('<input type="checkbox" checked=""/>1. tabakanın montaj görüntüsünü ekle');
    expect(html).toMatch(/class="ie-durum okunuyor" role="status"><svg[^>]*class="lucide lucide-loader-circle ie-don"[\s\S]*<\/svg> Montaj görüntüsü hazırlanıyor…/);
    expect(html).toContain('title="Tek sayfa A4: işin bütün bilgisi (montaj, tabaka, adet, kesim, katlama), barkod ve 1. tabakanın montajı. Makineye ve kesime işle birlikte verilir.">Tek sayfa A4 · yazdıkların bu işte saklanır');
    expect(html).toContain('<button type="submit" class="primary">İş emri PDF’i kaydet</button>');
  });

  it('turns the montage off and says why when the preparation has no picture', () => {
    const html = ciz({ c: job.config, faces: [], kaynak: { sayfa: 1, kesimW: 90, kesimH: 50 }, montaj: null, sebep: PDF_DEPODAN_OKUNAMADI });
    expect(html).toContain('<input type="checkbox" disabled=""/>1. tabakanın montaj görüntüsünü ekle');
    expect(html).toContain(`<p class="ie-durum" role="status">${PDF_DEPODAN_OKUNAMADI}</p>`);
    const sebepsiz = ciz({ c: job.config, faces: [], kaynak: { sayfa: 1, kesimW: 90, kesimH: 50 }, montaj: null });
    expect(sebepsiz).toContain('<p class="ie-durum" role="status">Montaj görüntüsü eklenemiyor.</p>');
  });
});

describe('IsBilgileriPenceresi', () => {
  it('keeps an empty cell where the ticket dialog puts the montage option', () => {
    const html = renderToStaticMarkup(<IsBilgileriPenceresi job={job} bugun={new Date(2026, 11, 17)} onKapat={hic} onKaydet={hic} />);
    expect(html).toContain('<span class="ie-alan bos" aria-hidden="true"></span>');
    expect(html).toContain('İş emrine ve künyeye bunlar basılır');
  });
});

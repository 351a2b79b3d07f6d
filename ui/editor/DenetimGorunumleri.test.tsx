import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { OverprintRaporu } from '../preflight/overprint';
import { DenetimPencereSatirlari, type DenetimPencereSatirlari as Ozellikler } from './DenetimGorunumleri';

const op: OverprintRaporu = { sayfaSayisi: 3, beyaz: 2, renkli: 0, siyah: 0, okunamayan: 0, sayfalar: [{ sayfa: 3, beyaz: 2, renkli: 0, siyah: 0, nesneler: [], medya: [0, 0, 1, 1] }] };
const bos = () => undefined;
const html = (p: Partial<Ozellikler>) =>
  renderToStaticMarkup(
    <DenetimPencereSatirlari overprint={null} beyazKapali={false} onBeyazKapat={bos} resim={null} olcekSonucu={null} onOlcek={bos} onOlcekGeriAl={bos} {...p} />,
  );

describe('the export dialog rows of the checks', () => {
  it('alerts on white overprint until the fix is on, then notes it', () => {
    const uyari = html({ overprint: op });
    expect(uyari).toContain('role="alert"');
    expect(uyari).toContain('1 sayfada üst üste baskı ayarlı BEYAZ nesne var: baskıda kaybolur.');
    expect(uyari).toContain('Beyaz overprint&#x27;i kapat');
    const not = html({ overprint: op, beyazKapali: true });
    expect(not).not.toContain('role="alert"');
    expect(not).toContain('Beyaz overprint kapalı: 2 beyaz nesne bu PDF’te üst üste basılmayacak (kaynak PDF değişmez).');
    expect(html({ overprint: { ...op, beyaz: 0, sayfalar: [] } })).toBe('<div class="disa-denetim"></div>');
  });

  it('shows the image lines, the scale proposal with its button, and after it the result with "Geri al"', () => {
    const oneri = { yuzde: 133, simdiki: 150, resim: 1, hepsi: true, esikler: [133] };
    const resim = { gomulmemis: 'Müşteriden resimleri gömülü PDF istenmeli.', dusuk: '1 resim düşük çözünürlüklü (en düşük 200 ppi; sayfa 2)', oneri, bicim: 'JPEG 2000 — x' };
    const h = html({ resim });
    expect(h).toContain('Müşteriden resimleri gömülü PDF istenmeli.');
    expect(h).toContain('1 resim düşük çözünürlüklü (en düşük 200 ppi; sayfa 2).');
    expect(h).toContain('aria-label="Ölçek önerisi"');
    expect(h).toContain('title="Montaj ölçeğini değiştirir; PDF’in kendisine dokunmaz. Geri alınabilir."');
    expect(h).toContain('JPEG 2000 — x.');
    // After the proposal the low-resolution line may be gone; the result stays with its undo link.
    const sonra = html({ resim: { ...resim, dusuk: '', oneri: null }, olcekSonucu: { eski: 150, yeni: 133, resim: 1 } });
    expect(sonra).toContain('Montaj ölçeği %150 → %133 yapıldı.');
    expect(sonra).toContain('>Geri al</button>');
  });

  it('offers the blend option with its hint, and the transparency progress from 30 items, also for a sticker job', () => {
    const karisim = { sayfalar: [], rgbKarisim: [2], tanimsiz: [] };
    const h = html({ karisim });
    expect(h).toContain('<strong>Saydamlık karışımını CMYK’ya sabitle</strong> — gölge çevresinde ton farklı kutu çıkmasın');
    expect(h).toContain('1 sayfada saydamlık RGB’de karışıyor (sayfa 2).');
    expect(h).toContain('Böyle bir sorun gördüysen aç.');
    expect(html({ karisim, tercihler: { karisimCmyk: true } })).toContain('Açıkken saydamlık CMYK’da karışır');

    const sticker = html({ sticker: true, overprint: op, karisim, saydamlikIlerlemesi: { biten: 12, toplam: 40 } });
    expect(sticker).not.toContain('BEYAZ');
    expect(sticker).toContain('Saydamlık karışımını CMYK’ya sabitle');
    expect(sticker).toContain('Saydam resimler denetleniyor… (12 / 40 resim)');
    expect(html({ saydamlikIlerlemesi: { biten: 3, toplam: 29 } })).not.toContain('denetleniyor');
  });
});

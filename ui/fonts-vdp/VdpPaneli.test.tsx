import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { VarlikKitapligi } from '../sources/varlikKitapligi';
import { yeniAlan } from './vdpAlan';
import { varsayilanVdpAyari, type DegiskenVeriAyarlari } from './vdpAyari';
import { VdpPaneli } from './VdpPaneli';
import { vdpSecimDeposu } from './vdpSecimi';

const kesim = { w: 85, h: 55 };

function ciz(vdp: DegiskenVeriAyarlari, sahip: object = {}) {
  return renderToStaticMarkup(
    <VdpPaneli
      vdp={vdp}
      kesim={kesim}
      sahip={sahip}
      kitaplik={new VarlikKitapligi()}
      kitaplikRev={0}
      degistir={() => undefined}
      gorselEkle={async () => []}
      gorselleriKaldir={async () => undefined}
      yaziTipiEkle={async () => ({ hata: 'yok' })}
      ciftYuz={false}
      katlama={false}
      sayfaSayisi={1}
    />,
  );
}

describe('the data panel', () => {
  it('without data: the sources, the field hint and no records section', () => {
    const html = ciz(varsayilanVdpAyari());
    for (const m of ['Veri kaynağı', 'Excel veya CSV yükle', 'Excel&#x27;den yapıştır', 'Kaç kopya basılacak', 'Barkod / QR']) expect(html).toContain(m);
    expect(html).toContain('accept=".csv,.txt,.tsv,.xlsx,.xls"');
    expect(html).toContain('Alan ekleyip önizlemede sürükleyerek yerleştir.');
    expect(html).not.toContain('Kayıtlar');
  });

  it('with 60 rows: the copies link, the big-table button with the count, the first 50 rows and a field outside the trim', () => {
    const rows = Array.from({ length: 60 }, (_, i) => ({ Ad: `Kişi ${i + 1}` }));
    const disarida = { ...yeniAlan('text', kesim, '$Ad'), x: 70 };
    const vdp = { ...varsayilanVdpAyari(), enabled: true, copies: 10, data: { columns: ['Ad'], rows, numbering: null }, fields: [disarida] };
    const sahip = {};
    vdpSecimDeposu(sahip).yaz({ kayit: 2 });
    const html = ciz(vdp, sahip);
    expect(html).toContain('60 kayıt · 1 sütun · ');
    expect(html).toContain('Bu işte <strong>60 kayıt</strong> var.');
    expect(html).toContain('>Adedi 60 yap</button>');
    expect(html).toContain('Tabloyu büyük pencerede aç (60 kayıt)');
    expect(html).toContain('İlk 50 satır gösteriliyor; tamamı basılır.');
    expect(html.match(/aria-label="Satırı sil"/g)).toHaveLength(50);
    expect(html).toContain(' kesim dışında');
    expect(html).toContain('3 / 10');
    expect(html).toContain('Basılacak: Kişi 3');
  });
});

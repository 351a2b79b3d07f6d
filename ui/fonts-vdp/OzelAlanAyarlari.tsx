// Settings of the special columns a field's template uses: the running number, the date, the time,
// the record position, the record count and the page number. Number boxes round to whole numbers
// and keep to their ranges.

import type { ReactNode } from 'react';

import type { Numaralama } from '../imposition/duzenAyarlari';
import { numarayiKaldir, ozelAlanTurleri, saatMetni, sayfaNoAtlanirMi, sayfaNoBicimleri, sayfaNoMetni, tarihMetni, type OzelAlanlar, type OzelTur } from './ozelAlanlar';
import type { DegiskenVeriAyarlari } from './vdpAyari';
import { numaraDegeri } from './veriTablosu';

const TARIH_BICIMLERI = ['gg.aa.yyyy', 'g ay yyyy', 'gg.aa.yy', 'yyyy-aa-gg'];
const SAAT_BICIMLERI = ['ss:dd', 'ss:dd:sn'];

function Tamsayi({ label, value, min, max, change }: { label: string; value: number; min: number; max: number; change: (n: number) => void }) {
  return (
    <label className="control">
      <span>{label}</span>
      <input
        type="number"
        aria-label={label}
        min={min}
        max={max}
        step={1}
        value={value}
        onChange={(e) => {
          const n = Math.round(Number(e.currentTarget.value));
          if (Number.isFinite(n)) change(Math.min(max, Math.max(min, n)));
        }}
      />
    </label>
  );
}

function Kutu({ baslik, children }: { baslik: string; children: ReactNode }) {
  return (
    <fieldset className="vdp-ozel">
      <legend>{baslik}</legend>
      {children}
    </fieldset>
  );
}

export interface OzelAlanAyarlariOzellikleri {
  turler: readonly OzelTur[];
  vdp: DegiskenVeriAyarlari;
  degistir: (vdp: DegiskenVeriAyarlari) => void;
  kayitSayisi: number;
  sayfaSayisi: number;
  katlama: boolean;
}

export function OzelAlanAyarlari({ turler, vdp, degistir, kayitSayisi, sayfaSayisi, katlama }: OzelAlanAyarlariOzellikleri) {
  const o: OzelAlanlar = vdp.ozel ?? {};
  const ozelYaz = <K extends keyof OzelAlanlar>(k: K, deger: OzelAlanlar[K]) => degistir({ ...vdp, ozel: { ...o, [k]: deger } });
  const n = vdp.data.numbering;
  const numaraYaz = (yama: Partial<Numaralama>) => n && degistir({ ...vdp, data: { ...vdp.data, numbering: { ...n, ...yama } } });
  const simdi = new Date();
  const etiket = (t: OzelTur) => ozelAlanTurleri.find((x) => x.tur === t)?.etiket ?? t;
  return (
    <div className="vdp-ozel-ayarlari">
      {turler.includes('numara') && n && (
        <Kutu baslik="Numara">
          <Tamsayi label="Başlangıç" value={n.start} min={-1e12} max={1e12} change={(start) => numaraYaz({ start })} />
          <Tamsayi label="Artış" value={n.step} min={-1e6} max={1e6} change={(step) => numaraYaz({ step })} />
          <Tamsayi label="Hane" value={n.pad} min={0} max={15} change={(pad) => numaraYaz({ pad })} />
          <p className="hint">{`→ ${numaraDegeri(n, 0)}, ${numaraDegeri(n, 1)}`}</p>
          <label className="control">
            <span>Her</span>
            <input
              type="number"
              aria-label="Her kaç kayıtta bir artar"
              min={1}
              max={100000}
              step={1}
              value={n.perCopies}
              onChange={(e) => {
                const v = Math.round(Number(e.currentTarget.value));
                if (Number.isFinite(v)) numaraYaz({ perCopies: Math.min(100000, Math.max(1, v)) });
              }}
            />
            <span>kayıtta bir artar</span>
          </label>
          {n.prefix && <p className="hint">{`Önek: ${n.prefix}`}</p>}
          {n.suffix && <p className="hint">{`Sonek: ${n.suffix}`}</p>}
          <p className="hint">Hane: baştaki sıfırlarla toplam basamak (4 → 0001; 0 = sıfır eklenmez).</p>
          <button type="button" className="link" onClick={() => degistir(numarayiKaldir(vdp))}>
            Numarayı kaldır
          </button>
        </Kutu>
      )}
      {turler.includes('tarih') && o.tarih && (
        <Kutu baslik={etiket('tarih')}>
          <select aria-label="Tarih biçimi" value={o.tarih.bicim} onChange={(e) => ozelYaz('tarih', { ...o.tarih!, bicim: e.currentTarget.value })}>
            {TARIH_BICIMLERI.map((b) => (
              <option key={b} value={b}>
                {tarihMetni(simdi, b)}
              </option>
            ))}
          </select>
          <label>
            <input type="radio" checked={!o.tarih.sabit} onChange={() => ozelYaz('tarih', { ad: o.tarih!.ad, bicim: o.tarih!.bicim })} /> Bugün (basıldığı gün)
          </label>
          <label>
            <input
              type="radio"
              checked={!!o.tarih.sabit}
              onChange={() => ozelYaz('tarih', { ...o.tarih!, sabit: simdi.toISOString().slice(0, 10) })}
            />{' '}
            Sabit tarih
          </label>
          {o.tarih.sabit && <input type="date" aria-label="Sabit tarih" value={o.tarih.sabit} onChange={(e) => ozelYaz('tarih', { ...o.tarih!, sabit: e.currentTarget.value })} />}
        </Kutu>
      )}
      {turler.includes('saat') && o.saat && (
        <Kutu baslik={etiket('saat')}>
          <select aria-label="Saat biçimi" value={o.saat.bicim} onChange={(e) => ozelYaz('saat', { ...o.saat!, bicim: e.currentTarget.value })}>
            {SAAT_BICIMLERI.map((b) => (
              <option key={b} value={b}>
                {saatMetni(simdi, b)}
              </option>
            ))}
          </select>
          <p className="hint">Basıldığı an (PDF kaydedilirken); bütün kayıtlarda aynı.</p>
        </Kutu>
      )}
      {turler.includes('sira') && (
        <Kutu baslik={etiket('sira')}>
          <p className="hint">→ 1, 2, 3… Kaydın sırası (kes ve yığda da kayıt sırası).</p>
        </Kutu>
      )}
      {turler.includes('toplam') && (
        <Kutu baslik={etiket('toplam')}>
          <p className="hint">{`→ ${kayitSayisi}`}</p>
        </Kutu>
      )}
      {turler.includes('sayfa') && o.sayfa && (
        <Kutu baslik={etiket('sayfa')}>
          <select aria-label="Sayfa no biçimi" value={o.sayfa.bicim} onChange={(e) => ozelYaz('sayfa', { ...o.sayfa!, bicim: e.currentTarget.value })}>
            {sayfaNoBicimleri.map((b) => (
              <option key={b.id} value={b.id}>
                {b.etiket}
              </option>
            ))}
          </select>
          {o.sayfa.bicim === 'hane' && <Tamsayi label="Hane" value={o.sayfa.hane} min={1} max={6} change={(hane) => ozelYaz('sayfa', { ...o.sayfa!, hane })} />}
          <Tamsayi label="Başlangıç" value={o.sayfa.baslangic} min={-9999} max={99999} change={(baslangic) => ozelYaz('sayfa', { ...o.sayfa!, baslangic })} />
          <Tamsayi label="İlk kaç sayfaya basma" value={o.sayfa.atla} min={0} max={9999} change={(atla) => ozelYaz('sayfa', { ...o.sayfa!, atla })} />
          <label>
            <input type="checkbox" checked={o.sayfa.sabitAtla} onChange={(e) => ozelYaz('sayfa', { ...o.sayfa!, sabitAtla: e.currentTarget.checked })} /> Sabit (ortak) sayfalara basma
          </label>
          <p className="hint">
            {'→ ' +
              [1, 2, 3]
                .map((s) => {
                  const sayfa = { sira: s, toplam: Math.max(3, sayfaSayisi), sabit: false };
                  return sayfaNoAtlanirMi(o.sayfa!, sayfa) ? '—' : sayfaNoMetni(o.sayfa!, sayfa);
                })
                .join(', ')}
          </p>
          {sayfaSayisi > 1 && !katlama && vdp.copies < sayfaSayisi && (
            <p className="hint vdp-uyari">
              {`Çok sayfalı işte her sayfa bir kayıttır: adet ${vdp.copies} iken yalnız ilk ${vdp.copies} sayfaya basılır. `}
              <button type="button" className="link" onClick={() => degistir({ ...vdp, copies: sayfaSayisi })}>
                {`Adedi ${sayfaSayisi} yap`}
              </button>
            </p>
          )}
        </Kutu>
      )}
    </div>
  );
}

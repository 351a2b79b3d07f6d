// The full data table: search, replace all with its undo, add rows and columns, edit any cell,
// and jump to a record in the page view. Only the rows in view are rendered.

import { X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';

import { geriAlinabilirMi, type Degistirme } from './vdpDuzenleyiciKurallari';
import { GOSTERILEN_SUTUN, gosterilenSutunNotu, hucreyiYaz, kayitAra, satirEkle, satirSil, sutunEkle, sutunSil, tumunuDegistir, type VeriTablosu } from './veriTablosu';

const SATIR = 32;
const EK = 8;

export interface VeriTablosuOzellikleri {
  data: VeriTablosu;
  onChange: (data: VeriTablosu) => void;
  onClose: () => void;
  onKayitGoster: (kayit: number) => void;
  /** Records printed. */
  basilan: number;
}

/** The next free "Sütun n" name. */
function yeniSutunAdi(tablo: VeriTablosu): string {
  let n = tablo.columns.length + 1;
  while (tablo.columns.includes(`Sütun ${n}`)) n++;
  return `Sütun ${n}`;
}

export function VeriTablosuPenceresi({ data, onChange, onClose, onKayitGoster, basilan }: VeriTablosuOzellikleri) {
  const [arama, setArama] = useState('');
  const [yerine, setYerine] = useState('');
  const [bildiri, setBildiri] = useState('');
  const [degistirme, setDegistirme] = useState<Degistirme | null>(null);
  const [kaydirma, setKaydirma] = useState(0);
  const [yukseklik, setYukseklik] = useState(480);
  const govde = useRef<HTMLDivElement>(null);
  const sondaKaydir = useRef(false);

  // Recomputed only when the search, the row count or the columns change: a row whose cell is
  // being edited stays listed even when the edit takes the match away.
  const satirSayisi = data.rows.length;
  const sutunlarAnahtari = data.columns.join('\u0000');
  const tabloRef = useRef(data);
  tabloRef.current = data;
  const liste = useMemo(
    () => (arama.trim() ? kayitAra(tabloRef.current, arama) : null),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [arama, satirSayisi, sutunlarAnahtari],
  );
  const satirlar = liste ?? null;
  const n = satirlar ? satirlar.length : satirSayisi;

  useEffect(() => {
    if (govde.current) govde.current.scrollTop = 0;
    setKaydirma(0);
  }, [arama]);

  useEffect(() => {
    if (sondaKaydir.current && govde.current) {
      sondaKaydir.current = false;
      govde.current.scrollTop = govde.current.scrollHeight;
    }
  });

  useEffect(() => {
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        onClose();
      }
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [onClose]);

  useEffect(() => {
    const el = govde.current;
    if (!el) return;
    setYukseklik(el.clientHeight || 480);
  }, []);

  const ilk = Math.max(0, Math.floor(kaydirma / SATIR) - EK);
  const son = Math.min(n, Math.ceil((kaydirma + yukseklik) / SATIR) + EK);
  const sira = (i: number) => (satirlar ? satirlar[i] : i);

  const hepsiniDegistir = () => {
    const r = tumunuDegistir(data, arama, yerine);
    if (!r.hucre) {
      setBildiri('Değiştirilecek bir şey bulunamadı.');
      setDegistirme(null);
      return;
    }
    setDegistirme({ onceki: data, sonra: r.data });
    setBildiri(`${r.hucre} hücrede değiştirildi.`);
    onChange(r.data);
  };

  const geriAl = () => {
    if (!geriAlinabilirMi(degistirme, data)) return;
    onChange(degistirme.onceki);
    setDegistirme(null);
    setBildiri('Değiştirme geri alındı.');
  };

  const sutunlar = data.columns.length > GOSTERILEN_SUTUN ? data.columns.slice(0, GOSTERILEN_SUTUN) : data.columns;
  const baslik = `${satirSayisi} kayıt · ${data.columns.length} sütun` + (basilan < satirSayisi ? ` · ilk ${basilan} kayıt basılır` : '');

  return (
    <div className="modal-shade" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <section className="import-dialog vdp-veri-tablosu" role="dialog" aria-modal="true" aria-label="Veri tablosu">
        <header className="vdp-pencere-basi">
          <h2>Veri tablosu</h2>
          <span className="muted">{baslik}</span>
          <button type="button" className="icon" aria-label="Kapat" title="Kapat" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="vdp-tablo-araclari">
          <input type="search" aria-label="Ara" placeholder="Ara (isim, firma, şehir…)" value={arama} onChange={(e) => setArama(e.currentTarget.value)} />
          {arama.trim() && (
            <>
              <span>{n} kayıtta var</span>
              <input aria-label="Yerine" placeholder="Yerine…" value={yerine} onChange={(e) => setYerine(e.currentTarget.value)} />
              <button type="button" onClick={hepsiniDegistir}>
                Tümünü değiştir
              </button>
            </>
          )}
          <button
            type="button"
            onClick={() => {
              setArama('');
              let t = data.columns.length ? data : sutunEkle(data, 'Ad');
              t = satirEkle(t);
              sondaKaydir.current = true;
              onChange(t);
            }}
          >
            Satır ekle
          </button>
          <button type="button" onClick={() => onChange(sutunEkle(data, yeniSutunAdi(data)))}>
            Sütun ekle
          </button>
        </div>
        {bildiri && (
          <p className="hint" role="status">
            {bildiri}
            {geriAlinabilirMi(degistirme, data) && (
              <>
                {' '}
                <button type="button" className="link" onClick={geriAl}>
                  Geri al
                </button>
              </>
            )}
          </p>
        )}
        <div className="vdp-tablo-govde" ref={govde} onScroll={(e) => setKaydirma(e.currentTarget.scrollTop)}>
          <table>
            <thead>
              <tr>
                <th>#</th>
                {sutunlar.map((c) => (
                  <th key={c}>
                    {c}
                    <button type="button" className="icon" aria-label={`${c} sütununu sil`} title="Sütunu sil" onClick={() => onChange(sutunSil(data, c))}>
                      ×
                    </button>
                  </th>
                ))}
                <th />
              </tr>
            </thead>
            <tbody>
              {ilk > 0 && <tr style={{ height: ilk * SATIR }} aria-hidden="true" />}
              {Array.from({ length: son - ilk }, (_, k) => {
                const i = sira(ilk + k);
                const r = data.rows[i];
                if (!r) return null;
                const basiliyor = i < basilan;
                return (
                  <tr key={i} style={{ height: SATIR }} className={basiliyor ? undefined : 'basilmaz'} title={basiliyor ? undefined : 'Bu kayıt basılmaz'}>
                    <td>
                      {basiliyor ? (
                        <button
                          type="button"
                          className="link"
                          title="Sayfa görünümünde bu kaydı göster"
                          onClick={() => {
                            onKayitGoster(i);
                            onClose();
                          }}
                        >
                          {i + 1}
                        </button>
                      ) : (
                        i + 1
                      )}
                    </td>
                    {sutunlar.map((c) => (
                      <td key={c}>
                        <input aria-label={`${i + 1}. kayıt ${c}`} value={r[c] ?? ''} onChange={(e) => onChange(hucreyiYaz(data, i, c, e.currentTarget.value))} />
                      </td>
                    ))}
                    <td>
                      <button type="button" className="icon" aria-label="Satırı sil" title="Satırı sil" onClick={() => onChange(satirSil(data, i))}>
                        ×
                      </button>
                    </td>
                  </tr>
                );
              })}
              {son < n && <tr style={{ height: (n - son) * SATIR }} aria-hidden="true" />}
            </tbody>
          </table>
          {n === 0 && <p className="hint">{arama.trim() ? 'Aranan metin hiçbir kayıtta yok.' : 'Tabloda kayıt yok.'}</p>}
          {sutunlar.length < data.columns.length && <p className="hint">{gosterilenSutunNotu(data.columns.length, 'basılır')}</p>}
        </div>
        <div className="dialog-actions">
          <button type="button" className="primary" onClick={onClose}>
            Tamam
          </button>
        </div>
      </section>
    </div>
  );
}

// The import dialog of the data panel: the chosen file is read once, then every choice (delimiter,
// encoding, text qualifier, sheet, header row) parses the kept bytes again, with a preview of the
// table that renders only the rows in view when it is long.

import { useEffect, useMemo, useRef, useState } from 'react';

import { excelDosyasiMi, excelOku, type ExcelIcerigi } from './excelOku';
import {
  ayraciTahminEt,
  ayracliMetniCozumle,
  baytlariMetneCevir,
  BU_AYARLARLA_KAYIT_YOK,
  GOSTERILEN_SUTUN,
  gosterilenHucre,
  gosterilenSutunNotu,
  ilkSatirBaslikMi,
  kodlamaTahminEt,
  kodlamaUyarisi,
  metinDosyasiBoyutHatasi,
  okumaHatasiMetni,
  type VeriTablosu,
} from './veriTablosu';

const AYRACLAR: readonly [string, string][] = [
  [',', 'Virgül'],
  [';', 'Noktalı virgül'],
  ['\t', 'Tab'],
  [' ', 'Boşluk'],
  ['|', 'Dikey çizgi'],
];

const KODLAMALAR: readonly [string, string][] = [
  ['utf-8', 'UTF-8'],
  ['windows-1254', 'Türkçe (Windows-1254)'],
  ['iso-8859-9', 'Türkçe (ISO-8859-9)'],
  ['utf-16le', 'UTF-16 LE'],
  ['utf-16be', 'UTF-16 BE'],
];

const NITELEYICILER: readonly [string, string][] = [
  ['"', 'Çift tırnak (")'],
  ["'", "Tek tırnak (')"],
  ['', 'Yok'],
];

const SATIR_YUKSEKLIGI = 26;
const SANAL_ESIK = 200;
const EK_SATIR = 6;

type Okunan = { tur: 'metin'; bytes: Uint8Array } | { tur: 'excel'; icerik: ExcelIcerigi };

export interface VeriIceAktarmaOzellikleri {
  file: File;
  onCancel: () => void;
  onImport: (tablo: VeriTablosu) => void;
}

export function VeriIceAktarmaPenceresi({ file, onCancel, onImport }: VeriIceAktarmaOzellikleri) {
  const [okunan, setOkunan] = useState<Okunan | null>(null);
  const [hata, setHata] = useState('');
  const [ayrac, setAyrac] = useState<string | null>(null);
  const [kodlama, setKodlama] = useState<string | null>(null);
  const [tirnak, setTirnak] = useState('"');
  const [baslik, setBaslik] = useState<boolean | null>(null);
  const [sayfa, setSayfa] = useState('');
  const [kaydirma, setKaydirma] = useState(0);
  const onizleme = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let iptal = false;
    (async () => {
      try {
        if (excelDosyasiMi(file.name)) {
          const icerik = await excelOku(new Uint8Array(await file.arrayBuffer()));
          if (!iptal) {
            setSayfa(icerik.adlar[0] ?? '');
            setOkunan({ tur: 'excel', icerik });
          }
          return;
        }
        const boyut = metinDosyasiBoyutHatasi(file.size);
        if (boyut) throw new Error(boyut);
        const bytes = new Uint8Array(await file.arrayBuffer());
        if (!iptal) setOkunan({ tur: 'metin', bytes });
      } catch (e) {
        if (!iptal) setHata(okumaHatasiMetni(e));
      }
    })();
    return () => {
      iptal = true;
    };
  }, [file]);

  const kodlamaTahmini = useMemo(() => (okunan?.tur === 'metin' ? kodlamaTahminEt(okunan.bytes) : 'utf-8'), [okunan]);
  const etkinKodlama = kodlama ?? kodlamaTahmini;
  const metin = useMemo(() => {
    if (!okunan) return '';
    if (okunan.tur === 'excel') return okunan.icerik.sheets[sayfa] ?? '';
    try {
      return baytlariMetneCevir(okunan.bytes, etkinKodlama);
    } catch {
      return '';
    }
  }, [okunan, etkinKodlama, sayfa]);
  const excel = okunan?.tur === 'excel';
  const etkinAyrac = excel ? ';' : (ayrac ?? ayraciTahminEt(metin));
  const etkinTirnak = excel ? '"' : tirnak;
  const baslikTahmini = useMemo(() => ilkSatirBaslikMi(metin, etkinAyrac, etkinTirnak), [metin, etkinAyrac, etkinTirnak]);
  const etkinBaslik = baslik ?? baslikTahmini;
  const ayrisim = useMemo(() => ayracliMetniCozumle(metin, etkinAyrac, etkinTirnak, etkinBaslik), [metin, etkinAyrac, etkinTirnak, etkinBaslik]);
  const tablo = ayrisim.tablo;
  const kodlamaUyari = useMemo(() => (okunan?.tur === 'metin' ? kodlamaUyarisi(okunan.bytes, etkinKodlama) : null), [okunan, etkinKodlama]);
  // Text read in the wrong encoding is full of NULs: the encoding's warning says it better.
  const uyarilar = [...(kodlamaUyari ? [kodlamaUyari] : []), ...ayrisim.uyarilar.filter((u) => !(kodlamaUyari && u.tur === 'nul')).map((u) => u.metin)];
  const sutunlar = tablo.columns.length > GOSTERILEN_SUTUN ? tablo.columns.slice(0, GOSTERILEN_SUTUN) : tablo.columns;

  useEffect(() => {
    if (onizleme.current) onizleme.current.scrollTop = 0;
    setKaydirma(0);
  }, [tablo]);

  useEffect(() => {
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        onCancel();
      }
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [onCancel]);

  const n = tablo.rows.length;
  const sanal = n > SANAL_ESIK;
  const gorunenYukseklik = 320;
  const ilk = sanal ? Math.max(0, Math.floor(kaydirma / SATIR_YUKSEKLIGI) - EK_SATIR) : 0;
  const son = sanal ? Math.min(n, Math.ceil((kaydirma + gorunenYukseklik) / SATIR_YUKSEKLIGI) + EK_SATIR) : n;
  const gizli = excel && okunan.tur === 'excel' ? (okunan.icerik.gizli[sayfa]?.satir ?? 0) : 0;

  return (
    <div className="modal-shade" onPointerDown={(e) => e.target === e.currentTarget && onCancel()}>
      <section className="import-dialog vdp-ice-aktarma" role="dialog" aria-modal="true" aria-label="Veri dosyasını içe aktar">
        <h2>Veriyi içe aktar: {file.name}</h2>
        {!okunan && !hata && <p className="hint">Dosya okunuyor…</p>}
        {hata && <p className="vdp-hata" role="alert">{hata}</p>}
        {okunan && (
          <>
            {okunan.tur === 'metin' && (
              <>
                <fieldset className="vdp-secenek">
                  <legend>Ayraç</legend>
                  {AYRACLAR.map(([d, ad]) => (
                    <label key={ad}>
                      <input type="radio" name="vdp-ayrac" checked={etkinAyrac === d} onChange={() => setAyrac(d)} /> {ad}
                    </label>
                  ))}
                </fieldset>
                <fieldset className="vdp-secenek">
                  <legend>Seçenekler</legend>
                  <label className="control">
                    <span>Kodlama</span>
                    <select aria-label="Kodlama" value={etkinKodlama} onChange={(e) => setKodlama(e.currentTarget.value)}>
                      {KODLAMALAR.map(([k, ad]) => (
                        <option key={k} value={k}>
                          {ad}
                        </option>
                      ))}
                    </select>
                  </label>
                  <label className="control">
                    <span>Metin niteleyicisi</span>
                    <select aria-label="Metin niteleyicisi" value={tirnak} onChange={(e) => setTirnak(e.currentTarget.value)}>
                      {NITELEYICILER.map(([k, ad]) => (
                        <option key={ad} value={k}>
                          {ad}
                        </option>
                      ))}
                    </select>
                  </label>
                </fieldset>
              </>
            )}
            {okunan.tur === 'excel' && okunan.icerik.adlar.length > 1 && (
              <fieldset className="vdp-secenek">
                <legend>Excel sayfası</legend>
                <label className="control">
                  <span>Sayfa</span>
                  <select aria-label="Sayfa" value={sayfa} onChange={(e) => setSayfa(e.currentTarget.value)}>
                    {okunan.icerik.adlar.map((a) => (
                      <option key={a} value={a}>
                        {a}
                      </option>
                    ))}
                  </select>
                </label>
              </fieldset>
            )}
            <fieldset className="vdp-secenek">
              <legend>Başlık</legend>
              <label>
                <input type="checkbox" checked={etkinBaslik} onChange={(e) => setBaslik(e.currentTarget.checked)} /> İlk satır sütun adları
              </label>
              {baslik === null && !baslikTahmini && <p className="hint">İlk satır sayı; başlık değil, kayıt sayıldı.</p>}
            </fieldset>
            <div
              className="vdp-onizleme-tablosu"
              ref={onizleme}
              style={{ maxHeight: gorunenYukseklik }}
              onScroll={(e) => sanal && setKaydirma(e.currentTarget.scrollTop)}
            >
              <table>
                <thead>
                  <tr>
                    <th>#</th>
                    {sutunlar.map((c) => (
                      <th key={c}>{c}</th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {sanal && ilk > 0 && <tr style={{ height: ilk * SATIR_YUKSEKLIGI }} aria-hidden="true" />}
                  {tablo.rows.slice(ilk, son).map((r, i) => (
                    <tr key={ilk + i} style={{ height: SATIR_YUKSEKLIGI }}>
                      <td>{ilk + i + 1}</td>
                      {sutunlar.map((c) => (
                        <td key={c}>{gosterilenHucre(r[c])}</td>
                      ))}
                    </tr>
                  ))}
                  {sanal && son < n && <tr style={{ height: (n - son) * SATIR_YUKSEKLIGI }} aria-hidden="true" />}
                </tbody>
              </table>
            </div>
            <p className="vdp-ozet">
              Veri setleri: <strong>{n.toLocaleString('tr-TR')}</strong>
              {sanal ? ' · tamamı listede, kaydırarak gör' : ''} · {tablo.columns.length} sütun
            </p>
            {sutunlar.length < tablo.columns.length && <p className="hint">{gosterilenSutunNotu(tablo.columns.length, 'aktarılır')}</p>}
            {okunan.tur === 'metin' && n > 0 && tablo.columns.length === 1 && <p className="hint vdp-uyari">Tek sütun görünüyor. Ayracı ya da kodlamayı değiştirmeyi dene.</p>}
            {gizli > 0 && <p className="hint">Excel'de gizli ya da filtreyle saklanmış {gizli} satır atlandı; yalnız görünen satırlar alındı.</p>}
            {uyarilar.map((u) => (
              <p key={u} className="hint vdp-uyari">
                {u}
              </p>
            ))}
            {ayrisim.hata && (
              <p className="vdp-hata" role="alert">
                {ayrisim.hata}
              </p>
            )}
            {n === 0 && !ayrisim.hata && <p className="hint vdp-uyari">{BU_AYARLARLA_KAYIT_YOK}</p>}
          </>
        )}
        <div className="dialog-actions">
          <button type="button" className="primary" disabled={!okunan || n === 0} onClick={() => onImport(tablo)}>
            İçe aktar
          </button>
          <button type="button" onClick={onCancel}>
            İptal et
          </button>
        </div>
      </section>
    </div>
  );
}

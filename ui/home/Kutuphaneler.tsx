// The two libraries of what is saved outside the jobs: layout templates and paper sizes, as panes
// of the jobs home and together in the "Şablonlar" dialog. Changes here touch only the saved
// lists; no open or stored job changes.

import { Pencil, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';

import {
  IZGARA_GENISLIK,
  IZGARA_YUKSEKLIK,
  KAGIT_HAZIR_IPUCU,
  SABLON_ALANLARI,
  alanMetni,
  alanYerTutucusu,
  duzenleyiciyiOku,
  izgaraHucreleri,
  kagitBosAdimlari,
  kagitDuzenle,
  kagitEkle,
  kagitlariKaydet,
  kagitOnizlemesi,
  kagitSil,
  kagitYonu,
  karisikIpucuGorunur,
  sablonKartSatirlari,
  sablonOzeti,
  seciliKagit,
  sunulanAlanlar,
  type SablonAlanAnahtari,
} from '../editor/kutuphaneler';
import { useKayitliKagitlar } from '../editor/KagitSecici';
import { sablonuDuzenle, sablonuSil } from '../editor/sablonDeposu';
import type { Sablon } from '../editor/sablonlar';
import { useBirim } from '../editor/useBirim';
import { useSablonlar } from '../editor/useSablonlar';
import { UNIT_LABELS, editTextInUnit, formatInUnit } from '../imposition/birimler';
import { MODE_LABELS, type DuzenTuru } from '../imposition/duzenAyarlari';
import { STANDARD_PAPERS, type KagitEbadi } from '../imposition/kagitEbatlari';

/** An empty list's card: a title, numbered steps and an optional action. */
export function BosKart({ baslik, adimlar, eylem }: { baslik: string; adimlar: readonly string[]; eylem?: { ad: string; yap: () => void } }) {
  return (
    <div className="bos-kart">
      <h3>{baslik}</h3>
      <ol>
        {adimlar.map((a) => (
          <li key={a}>{a}</li>
        ))}
      </ol>
      {eylem ? (
        <button type="button" className="primary" onClick={eylem.yap}>
          {eylem.ad}
        </button>
      ) : null}
    </div>
  );
}

/** A delete button that asks in place: "Evet, sil" or "Vazgeç". */
export function SilOnayDugmesi({ etiket, sil }: { etiket: string; sil: () => void }) {
  const [soruyor, setSoruyor] = useState(false);
  if (!soruyor) {
    return (
      <button type="button" className="icon-button" aria-label={etiket} title={etiket} onClick={() => setSoruyor(true)}>
        <Trash2 size={15} />
      </button>
    );
  }
  return (
    <span className="sil-onay">
      <button
        type="button"
        className="danger"
        onClick={() => {
          setSoruyor(false);
          sil();
        }}
      >
        Evet, sil
      </button>
      <button type="button" onClick={() => setSoruyor(false)}>
        Vazgeç
      </button>
    </span>
  );
}

function IzgaraOnizlemesi({ cols, rows }: { cols: unknown; rows: unknown }) {
  const iz = izgaraHucreleri(cols, rows);
  return (
    <svg className="sablon-izgara" width={IZGARA_GENISLIK} height={IZGARA_YUKSEKLIK} viewBox={`0 0 ${IZGARA_GENISLIK} ${IZGARA_YUKSEKLIK}`} role="img" aria-label={`${iz.cols} sütun ${iz.rows} satır`}>
      <rect x={0.5} y={0.5} width={IZGARA_GENISLIK - 1} height={IZGARA_YUKSEKLIK - 1} rx={4} fill="#fff" stroke="#dce7ed" />
      {iz.hucreler.map((h, i) => (
        <rect key={i} x={h.x} y={h.y} width={h.w} height={h.h} rx={1.5} fill="#e4f4f2" stroke="#8fcfca" strokeWidth={0.8} />
      ))}
    </svg>
  );
}

function SablonKarti({ ad, sablon }: { ad: string; sablon: Sablon }) {
  const birim = useBirim();
  const [duzenleniyor, setDuzenleniyor] = useState(false);
  const [yeniAd, setYeniAd] = useState(ad);
  const [mode, setMode] = useState<string | undefined>(typeof sablon.mode === 'string' ? sablon.mode : undefined);
  const [metinler, setMetinler] = useState<Partial<Record<SablonAlanAnahtari, string>>>({});
  const [gosterilen, setGosterilen] = useState<Partial<Record<SablonAlanAnahtari, string>>>({});
  const [isaretler, setIsaretler] = useState(sablon.marks !== false);
  const [hata, setHata] = useState('');
  const [kaydediliyor, setKaydediliyor] = useState(false);

  const ac = () => {
    const ilk: Partial<Record<SablonAlanAnahtari, string>> = {};
    for (const a of SABLON_ALANLARI) ilk[a.key] = alanMetni(sablon, a, birim);
    setMetinler(ilk);
    setGosterilen(ilk);
    setYeniAd(ad);
    setMode(typeof sablon.mode === 'string' ? sablon.mode : undefined);
    setIsaretler(sablon.marks !== false);
    setHata('');
    setDuzenleniyor(true);
  };
  const vazgec = () => {
    setYeniAd(ad);
    setHata('');
    setDuzenleniyor(false);
  };
  const kaydet = async () => {
    const alanlar = sunulanAlanlar(sablon, mode);
    const gorunen: Partial<Record<SablonAlanAnahtari, string>> = {};
    for (const a of alanlar) gorunen[a.key] = metinler[a.key] ?? alanMetni(sablon, a, birim);
    const okunan = duzenleyiciyiOku(gorunen, gosterilen, birim, { mode, marks: isaretler });
    if ('hata' in okunan) {
      setHata(okunan.hata);
      return;
    }
    setKaydediliyor(true);
    try {
      const sonuc = await sablonuDuzenle(ad, yeniAd, okunan.yama);
      if (sonuc) setHata(sonuc);
      else setDuzenleniyor(false);
    } finally {
      setKaydediliyor(false);
    }
  };
  const ozet = sablonOzeti(sablon);

  return (
    <article className="sablon-kart" aria-label={ad}>
      <IzgaraOnizlemesi cols={ozet.cols} rows={ozet.rows} />
      {!duzenleniyor ? (
        <div className="sablon-kart-govde">
          <strong>{ad}</strong>
          <dl>
            {sablonKartSatirlari(sablon, birim).map(([k, v]) => (
              <div key={k}>
                <dt>{k}</dt>
                <dd>{v}</dd>
              </div>
            ))}
          </dl>
          <button type="button" onClick={ac}>
            <Pencil size={14} /> Şablonu düzenle
          </button>
        </div>
      ) : (
        <form
          className="sablon-kart-govde sablon-duzenleyici"
          onSubmit={(e) => {
            e.preventDefault();
            void kaydet();
          }}
        >
          <input
            aria-label="Şablon adı"
            autoFocus
            value={yeniAd}
            onChange={(e) => setYeniAd(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                vazgec();
              }
            }}
          />
          <label className="control">
            Montaj türü
            <select value={mode ?? ''} onChange={(e) => setMode(e.target.value || undefined)}>
              {typeof sablon.mode !== 'string' ? <option value="">Değişmez</option> : null}
              {(Object.keys(MODE_LABELS) as DuzenTuru[]).map((m) => (
                <option key={m} value={m}>
                  {MODE_LABELS[m]}
                </option>
              ))}
            </select>
          </label>
          <div className="sablon-alanlar">
            {sunulanAlanlar(sablon, mode).map((a) => (
              <label key={a.key} className="control">
                {a.label}
                <span className="olcu">
                  <input
                    inputMode="decimal"
                    value={metinler[a.key] ?? alanMetni(sablon, a, birim)}
                    placeholder={alanYerTutucusu(sablon, a)}
                    onChange={(e) => setMetinler((m) => ({ ...m, [a.key]: e.target.value }))}
                  />
                  {a.tam ? null : <span className="birim">{UNIT_LABELS[birim]}</span>}
                </span>
              </label>
            ))}
          </div>
          <label className="checkbox">
            <input type="checkbox" checked={isaretler} onChange={(e) => setIsaretler(e.target.checked)} /> Kesim işaretleri
          </label>
          {karisikIpucuGorunur(sablon, mode) ? <p className="muted small">Farklı ebatlı işten alındı: sütun × satır şablona girmez, her işte ayrı kurulur.</p> : null}
          {hata ? (
            <p className="ayar-hata" role="alert">
              {hata}
            </p>
          ) : null}
          <div className="onay-dugmeler">
            <button type="submit" className="primary" disabled={kaydediliyor}>
              Kaydet
            </button>
            <button type="button" onClick={vazgec}>
              Vazgeç
            </button>
            <SilOnayDugmesi
              etiket={`${ad} şablonunu sil`}
              sil={() =>
                void sablonuSil(ad).then((h) => {
                  if (h) setHata(h);
                })
              }
            />
          </div>
        </form>
      )}
    </article>
  );
}

const SUZGECLER: readonly { ad: string; mode?: string }[] = [{ ad: 'Tümü' }, { ad: 'Sayfada çok', mode: 'multi' }, { ad: 'Kitapçık', mode: 'booklet' }];

export function SablonKutuphanesi({ islereGit }: { islereGit?: () => void }) {
  const sablonlar = useSablonlar();
  const [suzgec, setSuzgec] = useState(0);
  const adlar = Object.keys(sablonlar);
  if (adlar.length === 0) {
    return (
      <BosKart
        baslik="Henüz şablon yok"
        adimlar={['Bir işi aç ve düzenini kur', 'Üst çubukta "Şablon kaydet"e bas, bir ad ver (örneğin "Kartvizit 35×50")', 'Sonraki işte "Şablon seç"ten uygula']}
        eylem={islereGit ? { ad: 'İşlere git', yap: islereGit } : undefined}
      />
    );
  }
  const mode = SUZGECLER[suzgec].mode;
  const gorunen = adlar.filter((ad) => mode === undefined || sablonlar[ad].mode === mode);
  return (
    <div className="sablon-kutuphanesi">
      <div className="isler-cipler" role="group" aria-label="Süzgeç">
        {SUZGECLER.map((s, i) => (
          <button key={s.ad} type="button" className={i === suzgec ? 'isler-cip on' : 'isler-cip'} aria-pressed={i === suzgec} onClick={() => setSuzgec(i)}>
            {s.ad}
          </button>
        ))}
      </div>
      {gorunen.length === 0 ? (
        <p className="muted">Bu türde şablon yok.</p>
      ) : (
        <div className="sablon-kartlar">
          {gorunen.map((ad) => (
            <SablonKarti key={ad} ad={ad} sablon={sablonlar[ad]} />
          ))}
        </div>
      )}
    </div>
  );
}

function KagitDuzenSatiri({ liste, i, kapat, kaydet }: { liste: readonly KagitEbadi[]; i: number; kapat: () => void; kaydet: (l: KagitEbadi[]) => void }) {
  const birim = useBirim();
  const k = liste[i];
  const [ad, setAd] = useState(k.name);
  const [en, setEn] = useState(editTextInUnit(k.width, birim));
  const [boy, setBoy] = useState(editTextInUnit(k.height, birim));
  const [hata, setHata] = useState('');
  const uygula = () => {
    const s = kagitDuzenle(liste, i, { ad, en, boy }, birim);
    if ('degismedi' in s) return;
    if ('hata' in s) {
      setHata(s.hata);
      return;
    }
    setHata('');
    kaydet(s.liste);
    kapat();
  };
  const birimEtiketi = UNIT_LABELS[birim];
  const alan = (etiket: string, deger: string, set: (v: string) => void) => (
    <input
      aria-label={etiket}
      value={deger}
      onChange={(e) => set(e.target.value)}
      onBlur={uygula}
      onKeyDown={(e) => {
        if (e.key === 'Enter') uygula();
      }}
    />
  );
  return (
    <tr className="kagit-duzen">
      <td>{alan('Ebat adı', ad, setAd)}</td>
      <td>{alan(`En (${birimEtiketi})`, en, setEn)}</td>
      <td>
        {alan(`Boy (${birimEtiketi})`, boy, setBoy)} <span className="birim">{birimEtiketi}</span>
      </td>
      <td colSpan={2}>
        <SilOnayDugmesi etiket={`${k.name} ebadını sil`} sil={() => kaydet(kagitSil(liste, k.name))} />
        {hata ? (
          <span className="ayar-hata" role="alert">
            {hata}
          </span>
        ) : null}
      </td>
    </tr>
  );
}

export function KagitKutuphanesi() {
  const birim = useBirim();
  const kayitli = useKayitliKagitlar();
  const [sekme, setSekme] = useState<'kayitli' | 'standart'>('kayitli');
  const [secili, setSecili] = useState<string | null>(null);
  const [duzenlenen, setDuzenlenen] = useState<number | null>(null);
  const [uyari, setUyari] = useState('');
  const [yeni, setYeni] = useState({ ad: '', en: '', boy: '' });
  const [ekleHatasi, setEkleHatasi] = useState('');
  const birimEtiketi = UNIT_LABELS[birim];
  const liste = sekme === 'kayitli' ? kayitli : STANDARD_PAPERS;
  const secilen = seciliKagit(liste, secili);
  const kaydet = (l: KagitEbadi[]) => setUyari(kagitlariKaydet(l));
  const olcu = (mm: number) => formatInUnit(mm, birim);

  let tablo: ReactNode;
  if (sekme === 'kayitli' && kayitli.length === 0) {
    tablo = <BosKart baslik="Henüz kendi ebadın yok" adimlar={kagitBosAdimlari(birim)} />;
  } else {
    tablo = (
      <table className="kagit-tablosu">
        <thead>
          <tr>
            <th>Adı</th>
            <th>En ({birimEtiketi})</th>
            <th>Boy ({birimEtiketi})</th>
            <th>Yön</th>
            {sekme === 'kayitli' ? (
              <th>
                <span className="visually-hidden">İşlemler</span>
              </th>
            ) : null}
          </tr>
        </thead>
        <tbody>
          {liste.map((k, i) =>
            sekme === 'kayitli' && duzenlenen === i ? (
              <KagitDuzenSatiri key={`d-${k.name}`} liste={kayitli} i={i} kapat={() => setDuzenlenen(null)} kaydet={kaydet} />
            ) : (
              <tr key={`${k.name}-${i}`} className={secilen === k ? 'secili' : undefined} onClick={() => setSecili(k.name)}>
                <td>{k.name}</td>
                <td>{olcu(k.width)}</td>
                <td>{olcu(k.height)}</td>
                <td>{kagitYonu(k)}</td>
                {sekme === 'kayitli' ? (
                  <td>
                    <button
                      type="button"
                      className="icon-button"
                      aria-label={`${k.name} ebadını düzenle`}
                      title="Düzenle"
                      onClick={(e) => {
                        e.stopPropagation();
                        setDuzenlenen(i);
                      }}
                    >
                      <Pencil size={14} />
                    </button>
                  </td>
                ) : null}
              </tr>
            ),
          )}
        </tbody>
      </table>
    );
  }

  const ekle = () => {
    const s = kagitEkle(kayitli, yeni, birim);
    if ('hata' in s) {
      setEkleHatasi(s.hata);
      return;
    }
    if ('degismedi' in s) return;
    setEkleHatasi('');
    kaydet(s.liste);
    setYeni({ ad: '', en: '', boy: '' });
  };
  const onizleme = secilen ? kagitOnizlemesi(secilen) : null;

  return (
    <div className="kagit-kutuphanesi">
      {uyari ? (
        <p className="ayar-hata" role="alert">
          {uyari}
        </p>
      ) : null}
      <div className="segmented" role="tablist" aria-label="Kâğıt ebatları">
        {(
          [
            ['kayitli', 'Kayıtlı ebatlar'],
            ['standart', 'Standart ebatlar'],
          ] as const
        ).map(([anahtar, ad]) => (
          <button
            key={anahtar}
            type="button"
            role="tab"
            aria-selected={sekme === anahtar}
            className={sekme === anahtar ? 'on' : ''}
            onClick={() => {
              setSekme(anahtar);
              setSecili(null);
              setDuzenlenen(null);
            }}
          >
            {ad}
          </button>
        ))}
      </div>
      {sekme === 'standart' ? <p className="muted small">{KAGIT_HAZIR_IPUCU}</p> : null}
      <div className="kagit-govde">
        <div className="kagit-liste">
          {tablo}
          {sekme === 'kayitli' ? (
            <form
              className="kagit-ekle"
              onSubmit={(e) => {
                e.preventDefault();
                ekle();
              }}
            >
              <input aria-label="Yeni ebat adı" placeholder="Ad (örn. Kartvizit tabakası)" value={yeni.ad} onChange={(e) => setYeni({ ...yeni, ad: e.target.value })} />
              <input aria-label={`Yeni ebat eni (${birimEtiketi})`} placeholder="En" inputMode="decimal" value={yeni.en} onChange={(e) => setYeni({ ...yeni, en: e.target.value })} />
              <input aria-label={`Yeni ebat boyu (${birimEtiketi})`} placeholder="Boy" inputMode="decimal" value={yeni.boy} onChange={(e) => setYeni({ ...yeni, boy: e.target.value })} />
              <span className="birim">{birimEtiketi}</span>
              <button type="submit" className="primary">
                Ekle
              </button>
              {ekleHatasi ? (
                <span className="ayar-hata" role="alert">
                  {ekleHatasi}
                </span>
              ) : null}
            </form>
          ) : null}
        </div>
        <aside className="kagit-onizleme" aria-label="Önizleme">
          {secilen && onizleme ? (
            <>
              <div className="kagit-kutu">
                <div style={{ width: onizleme.w, height: onizleme.h }} />
              </div>
              <dl>
                <dt>Adı</dt>
                <dd>{secilen.name}</dd>
                <dt>En</dt>
                <dd>
                  {olcu(secilen.width)} {birimEtiketi}
                </dd>
                <dt>Boy</dt>
                <dd>
                  {olcu(secilen.height)} {birimEtiketi}
                </dd>
                <dt>Yön</dt>
                <dd>{kagitYonu(secilen)}</dd>
              </dl>
            </>
          ) : (
            <>
              <h3>Önizleme</h3>
              <p className="muted small">Ölçüyü görmek için listeden bir ebat seç.</p>
            </>
          )}
        </aside>
      </div>
    </div>
  );
}

/** Both libraries in one dialog, opened from the brand bar's "Şablonlar" outside the jobs home. */
export function SablonlarVeKagitlarPenceresi({ onClose }: { onClose: () => void }) {
  return (
    <div className="modal-shade">
      <section className="import-dialog kutuphaneler-penceresi" role="dialog" aria-modal="true" aria-label="Şablonlar ve kâğıt ebatları">
        <h2>Şablonlar ve kâğıt ebatları</h2>
        <p className="muted">Kaydettiklerini burada yeniden adlandır, düzenle ya da sil. Bir işin ayarları değişmez; yalnız kayıtlı listeler değişir.</p>
        <h3>Düzen şablonları</h3>
        <SablonKutuphanesi />
        <h3>Kâğıt ebatları</h3>
        <KagitKutuphanesi />
        <div className="onay-dugmeler">
          <button type="button" className="primary" data-kapat onClick={onClose}>
            Kapat
          </button>
        </div>
      </section>
    </div>
  );
}

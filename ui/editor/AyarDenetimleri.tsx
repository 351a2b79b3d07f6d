// The form controls of the inspector: labelled select, segmented choice, measure fields and pairs,
// toggles, collapsible sections, the small info hint and the booklet creep calculator. Every label
// is also the control's accessible name.

import { useState, type ReactNode } from 'react';

import { formatInUnit, UNIT_LABELS } from '../imposition/birimler';
import { AciklamaBalonu } from '../kit/AciklamaBalonu';
import { OlcuKutusu, SayiKutusu } from '../kit/SayiKutusu';
import { BolumSimgesi } from './BolumSimgesi';
import { useBirim } from './useBirim';
import { gramajdanKalinlik, KAGIT_CINSLERI, kaymaHesabi } from './yardimcilar';

type Secenekler = Readonly<Record<string, string>>;

export function SecimKutusu({ label, value, options, change }: { label: string; value: string; options: Secenekler; change: (v: string) => void }) {
  const yigin = Object.values(options).some((m) => m.length > 20);
  return (
    <label className={yigin ? 'control stack' : 'control'}>
      <span>{label}</span>
      <select value={value} aria-label={label} onChange={(e) => change(e.currentTarget.value)}>
        {Object.entries(options).map(([v, m]) => (
          <option key={v} value={v}>
            {m}
          </option>
        ))}
      </select>
    </label>
  );
}

export function ParcaliSecim({ label, value, options, change }: { label: string; value: string; options: Secenekler; change: (v: string) => void }) {
  return (
    <div className="segmented segmented-full" role="group" aria-label={label}>
      {Object.entries(options).map(([v, m]) => (
        <button key={v} type="button" className={v === value ? 'on' : undefined} aria-pressed={v === value} onClick={() => change(v)}>
          {m}
        </button>
      ))}
    </div>
  );
}

const BIRIM_METINLERI: Readonly<Record<string, string>> = { pt: 'pt', '%': '%', sayfa: 'sayfa', 'g/m²': 'g/m²', mikron: 'mikron' };

interface SayiAlani {
  label: string;
  value: number;
  change: (v: number) => void;
  min?: number;
  max?: number;
  step?: number;
  debounce?: number;
}

function Alan({ f, unit }: { f: SayiAlani; unit: string }) {
  const ortak = { 'aria-label': f.label, value: f.value, min: f.min ?? 0, max: f.max ?? 2000, step: f.step ?? 0.1, bekle: f.debounce, onChange: f.change };
  return unit === 'mm' ? <OlcuKutusu {...ortak} /> : <SayiKutusu {...ortak} />;
}

export function OlcuAlani({ label, value, change, min = 0, max = 2000, unit = 'mm', step = 0.1 }: SayiAlani & { unit?: string }) {
  const birim = useBirim();
  return (
    <label className="control">
      <span>{label}</span>
      <Alan f={{ label, value, change, min, max, step }} unit={unit} />
      <span className="birim">{unit === 'mm' ? UNIT_LABELS[birim] : (BIRIM_METINLERI[unit] ?? unit)}</span>
    </label>
  );
}

export function OlcuCifti({ label, unit = 'mm', separator = '×', fields }: { label: string; unit?: string; separator?: string; fields: [SayiAlani, SayiAlani] }) {
  const birim = useBirim();
  const birimMetni = unit === '' ? '' : unit === 'mm' ? UNIT_LABELS[birim] : (BIRIM_METINLERI[unit] ?? unit);
  return (
    <div className="control wide pair" role="group" aria-label={label}>
      <span title={`${fields[0].label} ${separator} ${fields[1].label}`}>{label}</span>
      <Alan f={fields[0]} unit={unit} />
      <span className="ayrac">{separator}</span>
      <Alan f={fields[1]} unit={unit} />
      {birimMetni && <span className="birim">{birimMetni}</span>}
    </div>
  );
}

export function AcmaKapama({ label, value, change, explanation }: { label: string; value: boolean; change: (v: boolean) => void; explanation?: ReactNode }) {
  return (
    <div className="toggle">
      <label>
        <input type="checkbox" checked={value} onChange={(e) => change(e.currentTarget.checked)} />
        <span>{label}</span>
      </label>
      {explanation && <AciklamaBalonu etiket={`${label}: açıklama`}>{explanation}</AciklamaBalonu>}
    </div>
  );
}

export function AyarBolumu({
  title,
  open = true,
  id,
  nested,
  explanation,
  children,
}: {
  title: string;
  open?: boolean;
  id?: string;
  nested?: boolean;
  explanation?: ReactNode;
  children: ReactNode;
}) {
  return (
    <details className={nested ? 'settings-section alt' : 'settings-section'} open={open} id={id}>
      <summary>
        <BolumSimgesi baslik={title} />
        <strong className="bolum-baslik">{title}</strong>
        {explanation && <AciklamaBalonu etiket={`${title}: açıklama`}>{explanation}</AciklamaBalonu>}
        <span aria-hidden="true">⌄</span>
      </summary>
      {children}
    </details>
  );
}

export function BilgiIpucu({ text }: { text: string }) {
  const [acik, setAcik] = useState(false);
  return (
    <>
      <button
        type="button"
        className={acik ? 'info-hint open' : 'info-hint'}
        aria-expanded={acik}
        title={acik ? undefined : text}
        onClick={() => setAcik(!acik)}
      >
        i
      </button>
      {acik && <p className="info-hint-text">{text}</p>}
    </>
  );
}

/** The creep calculator of booklets: paper by weight and kind, or by leaf thickness. */
export function KaymaHesaplayici({ pageCount, apply }: { pageCount: number; apply: (creep: number) => void }) {
  const birim = useBirim();
  const [acik, setAcik] = useState(false);
  const [kip, setKip] = useState<'gsm' | 'micron'>('gsm');
  const [gramaj, setGramaj] = useState(80);
  const [cins, setCins] = useState<string>('offset');
  const [mikron, setMikron] = useState(100);
  if (!acik) {
    return (
      <button type="button" onClick={() => setAcik(true)}>
        Kaymayı hesapla
      </button>
    );
  }
  const hacim = KAGIT_CINSLERI.find((k) => k.id === cins)?.hacim ?? 1.25;
  const t = kip === 'micron' ? mikron / 1000 : gramajdanKalinlik(gramaj, hacim);
  const r = kaymaHesabi(pageCount, t);
  const u = UNIT_LABELS[birim];
  const f = (mm: number) => `${formatInUnit(mm, birim, (v) => String(Math.round(v * 1000) / 1000).replace('.', ','), true)} ${u}`;
  return (
    <div className="paper-size-form" role="group" aria-label="İç tabaka kaymasını hesapla">
      <h3>İç tabaka kaymasını hesapla</h3>
      <ParcaliSecim label="Kağıdı nasıl gireceksin?" value={kip} options={{ gsm: 'Gramajdan', micron: 'Kalınlıktan' }} change={(v) => setKip(v as 'gsm' | 'micron')} />
      {kip === 'gsm' ? (
        <>
          <OlcuAlani label="Gramaj" unit="g/m²" value={gramaj} change={setGramaj} min={20} max={600} step={5} />
          <SecimKutusu label="Kâğıt cinsi" value={cins} options={Object.fromEntries(KAGIT_CINSLERI.map((k) => [k.id, k.ad]))} change={setCins} />
        </>
      ) : (
        <OlcuAlani label="Yaprak kalınlığı" unit="mikron" value={mikron} change={setMikron} min={10} max={1000} step={5} />
      )}
      <p className="hint">
        {r.sheets} tabaka · yaprak {f(t)} · tabaka başına <strong>{f(r.perSheet)}</strong> · en içteki tabakada toplam {f(r.total)} kayma.
      </p>
      <div className="onay-dugmeler">
        <button type="button" onClick={() => setAcik(false)}>
          Vazgeç
        </button>
        <button
          type="button"
          className="primary"
          disabled={!(r.perSheet > 0)}
          onClick={() => {
            apply(r.perSheet);
            setAcik(false);
          }}
        >
          Kaymayı uygula
        </button>
      </div>
    </div>
  );
}

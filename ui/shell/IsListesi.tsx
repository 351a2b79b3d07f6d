// The plain job list of the jobs home until the jobs home screen takes its place: one row per job
// with its name, page count, job number and stored size, selection, opening and deleting.

import { Combine, FilePlus2, FolderOpen, Tags, Trash2 } from 'lucide-react';
import { useState } from 'react';

import { boyutMetni } from '../kit/sayilar';
import { kaynakBoyutu } from '../sources/kaynakBilgisi';
import type { IsKaydi } from '../editor/isKaydi';
import type { EklemeIlerlemesi } from '../editor/kaynakKaydi';
import { SilmeOnayi } from './Diyaloglar';
import { KISAYOLLAR, kisayolluBaslik } from './klavye';

function ilerlemeMetni(e: EklemeIlerlemesi): string {
  const yuzde = e.toplamBayt > 0 ? Math.round((e.bitenBayt / e.toplamBayt) * 100) : 0;
  return `${e.sira} / ${e.adet}: ${e.ad} · %${yuzde}`;
}

export interface IsListesiOzellikleri {
  jobs: readonly IsKaydi[];
  ready: boolean;
  busy: string;
  ekleme: EklemeIlerlemesi | null;
  selected: readonly string[];
  onSelect: (ids: readonly string[]) => void;
  onOpen: (id: string) => void;
  onAdd: () => void;
  onDeleteIds: (ids: readonly string[]) => Promise<void>;
  onMerge: (jobs: readonly IsKaydi[]) => void;
  /** Creates an empty label job. */
  onYeniEtiketIsi?: () => void;
  openTabs: readonly string[];
}

export function IsListesi(p: IsListesiOzellikleri) {
  const [silinecek, setSilinecek] = useState<readonly string[] | null>(null);
  const secimDegistir = (id: string) =>
    p.onSelect(p.selected.includes(id) ? p.selected.filter((x) => x !== id) : [...p.selected, id]);
  const eklemeKapali = !p.ready || p.busy !== '';
  return (
    <section className="is-listesi" aria-label="İşler">
      <div className="is-listesi-ust">
        <h1>İşler</h1>
        <button type="button" className="primary" disabled={eklemeKapali} onClick={p.onAdd} title={kisayolluBaslik('İş ekle', KISAYOLLAR.isEkle)}>
          <FilePlus2 size={16} /> İş ekle
        </button>
        {p.onYeniEtiketIsi && (
          <button type="button" onClick={p.onYeniEtiketIsi}>
            <Tags size={16} /> Yeni etiket işi
          </button>
        )}
        <button
          type="button"
          disabled={eklemeKapali || p.selected.length < 2}
          onClick={() => p.onMerge(p.jobs.filter((j) => p.selected.includes(j.id)))}
        >
          <Combine size={16} /> Birleştir
        </button>
        <button type="button" disabled={p.selected.length === 0} onClick={() => setSilinecek(p.selected)}>
          <Trash2 size={16} /> Sil
        </button>
      </div>
      {p.busy && (
        <p className="is-listesi-durum" role="status">
          {p.busy}
        </p>
      )}
      {p.ekleme && <p className="is-listesi-ilerleme">{ilerlemeMetni(p.ekleme)}</p>}
      {!p.ready ? (
        <p className="subtle">İşler yükleniyor…</p>
      ) : p.jobs.length === 0 ? (
        <p className="subtle is-listesi-bos">Henüz iş yok. PDF’leri buraya bırak ya da “İş ekle” ile seç.</p>
      ) : (
        <ul className="is-satirlari">
          {p.jobs.map((j) => (
            <li
              key={j.id}
              className={`is-satiri${p.selected.includes(j.id) ? ' secili' : ''}`}
              data-is={j.id}
              onDoubleClick={() => p.onOpen(j.id)}
            >
              <input type="checkbox" aria-label={`${j.name} seç`} checked={p.selected.includes(j.id)} onChange={() => secimDegistir(j.id)} />
              <span className="job-thumb">
                {j.source.thumbnails?.[0] ? <img src={j.source.thumbnails[0]} alt="" draggable={false} /> : null}
              </span>
              <span className="is-adi">{j.name}</span>
              <span className="is-sayfa">{j.source.pageCount} sayfa</span>
              <span className="is-no">{j.no ?? ''}</span>
              <span className="is-boyut">{boyutMetni(kaynakBoyutu(j.source))}</span>
              <button type="button" className="is-ac" onClick={() => p.onOpen(j.id)}>
                <FolderOpen size={14} /> {p.openTabs.includes(j.id) ? 'Sekmeye geç' : 'Aç'}
              </button>
            </li>
          ))}
        </ul>
      )}
      {silinecek && (
        <SilmeOnayi
          adlar={silinecek.map((id) => p.jobs.find((j) => j.id === id)?.name ?? id)}
          onVazgec={() => setSilinecek(null)}
          onSil={() => {
            const ids = silinecek;
            setSilinecek(null);
            void p.onDeleteIds(ids).catch(() => undefined);
          }}
        />
      )}
    </section>
  );
}
